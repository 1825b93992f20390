#pragma once

#include <sstream>
#include <string>

namespace zultest {

// "F0 7e 03" -> the three bytes; written apart from the code under test.
inline std::string bytes(const std::string& hex) {
    std::istringstream in(hex);
    std::string tok;
    std::string out;
    while (in >> tok) out += static_cast<char>(std::stoi(tok, nullptr, 16));
    return out;
}

}  // namespace zultest

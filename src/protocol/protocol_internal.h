#pragma once
// State of the protocol that only its own files share.

#include "model/pistonInfo.h"

#include <array>
#include <cstdint>
#include <string>

namespace modSysex::detail {

// A piston whose pairs the editor could not interpret: its bytes as read, so
// that a write gives the controller back what it had, and the record as the
// reader left it, to tell whether the user has changed it since.
struct KeptPiston {
    bool kept = false;
    bool layout24 = false;
    std::array<uint8_t, 2> pair{};
    std::array<uint8_t, 2> msbPair{};
    std::array<uint8_t, 2> lsbPair{};
    pistonInfo asRead;
};
inline std::array<std::array<KeptPiston, 24>, 5> keptPistons{};

// Byte at position pos (from 1); 0 where the string has no such byte.
inline int byteAt(const std::string& s, int64_t pos) {
    if (pos < 1 || pos > static_cast<int64_t>(s.size())) return 0;
    return static_cast<unsigned char>(s[static_cast<size_t>(pos - 1)]);
}

// Writes in place at position pos (from 1); the buffer never grows.
inline void putByte(std::string& buffer, int64_t pos, int value) {
    if (pos >= 1 && pos <= static_cast<int64_t>(buffer.size()))
        buffer[static_cast<size_t>(pos - 1)] = static_cast<char>(value & 0xFF);
}

// The piston sections of the block reader and writer (keyboard row k).
void readPistons(int k, const std::string& block);
void writePistons(int k, std::string& buffer);

}  // namespace modSysex::detail

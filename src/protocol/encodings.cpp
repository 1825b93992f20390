/*
 * Converts between raw byte strings and their hex text forms, and between 8-bit data and the
 * 8-for-7 form, where each group of seven bytes travels as one header byte of their high bits
 * followed by their seven 7-bit parts. Hex tokens are parsed leniently: ConvertMessage builds the
 * message constants this way, and the decoders feed program responses, reporting bad bytes by
 * position instead of stopping. Other helpers build multi-byte 7-bit address values and replace a
 * stretch of a string.
 */
#include "protocol/modSysex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The NUL char counts as white space, so zero padding at either end is trimmed too.
bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' ||
           c == '\0';
}

std::string trimmed(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && isWhite(s[b])) ++b;
    while (e > b && isWhite(s[e - 1])) --e;
    return s.substr(b, e - b);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hex digits from the token's start up to the first other char; none gives 0.
// Tokens here are at most two characters, so the value fits a byte.
int hexValue(const std::string& token) {
    int v = 0;
    for (char c : token) {
        int d = hexDigit(c);
        if (d < 0) break;
        v = v * 16 + d;
    }
    return v;
}

}  // namespace

namespace modSysex {

// Lower-case hex of the value, at least two digits: 10 gives "0a", 255 gives "ff" and 4096 gives
// "1000".
std::string hexStr(int32_t value) {
    static const char digits[] = "0123456789abcdef";
    auto u = static_cast<uint32_t>(value);
    std::string s;
    do {
        s.insert(s.begin(), digits[u & 0xF]);
        u >>= 4;
    } while (u != 0);
    if (value < 16) s.insert(s.begin(), '0');
    return s;
}

// Each byte becomes two hex digits and a space, so F0 7E gives "f0 7e " with a trailing space.
std::string convertCharStringToText(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (unsigned char b : bytes) {
        out += hexStr(b);
        out += ' ';
    }
    return out;
}

// The first byte comes from the first two chars, and each later byte from the up to two chars
// after a space. "F0 7E 00" traces as F0 first. The space at index 2 gives 7E and p=4, the space
// at index 5 gives 00 and p=7, and then the loop stops.
std::string ConvertMessage(const std::string& text) {
    const std::string r = trimmed(text);
    const size_t L = r.size();
    std::string out;
    out += static_cast<char>(hexValue(r.substr(0, 2)));
    // Scan positions below are 0-based (the 1-based position 3 is index 2).
    size_t p = 2;
    while (p + 1 < L) {
        size_t b = r.find(' ', p);
        if (b == std::string::npos) break;  // a long last token: nothing more to read
        std::string tok = trimmed(r.substr(b + 1, 2));
        if (!tok.empty()) out += static_cast<char>(hexValue(tok));
        p = b + 2;
    }
    return out;
}

// The high bit of byte k (1 to 7) of a group lands at 1 << (7 - k) in the header. A group whose
// first byte is 85 and whose others are below 80 goes out as 40 05 and then the six others. A
// short last group still gets its header ahead of its remaining bytes.
std::string convertCharToEightForSeven(const std::string& data) {
    std::string out;
    out.reserve(data.size() + data.size() / 7 + 1);
    int h = 0;
    std::string s;
    int k = 1;
    for (unsigned char c : data) {
        int x = c;
        if (x > 0x7F) {
            h += 1 << (7 - k);
            x -= 0x80;
        }
        if (k < 7) {
            s += static_cast<char>(x);
            ++k;
        } else {
            out += static_cast<char>(h);
            out += s;
            out += static_cast<char>(x);
            s.clear();
            h = 0;
            k = 1;
        }
    }
    if (k != 1) {
        out += static_cast<char>(h);
        out += s;
    }
    return out;
}

// g counts 1 to 8 within a group. At 1 the byte is the header; after that, weights 64 down to 1
// are tested from the largest, so 40 05 gives 85. A byte above 7F is dropped without advancing g,
// so the rest of the group stays aligned with its header.
std::string convertCharFromEightForSeven(const std::string& data, EightForSevenErrors* errors) {
    std::string out;
    out.reserve(data.size());
    int h = 0;
    int g = 1;
    for (size_t i = 0; i < data.size(); ++i) {
        int x = static_cast<unsigned char>(data[i]);
        if (x > 0x7F) {
            if (errors) errors->positions.push_back(static_cast<int32_t>(i + 1));
            continue;
        }
        if (g == 1) {
            h = x;
        } else {
            int w = 1 << (8 - g);
            if (h >= w) {
                out += static_cast<char>(x + 0x80);
                h -= w;
            } else {
                out += static_cast<char>(x);
            }
        }
        g = g == 8 ? 1 : g + 1;
    }
    return out;
}

QString conversionErrorText(int32_t position, const std::string& data) {
    return QStringLiteral("Error in conversion at pos") + QString::number(position) +
           QStringLiteral(": ") + QString::fromLatin1(convertCharStringToText(data));
}

std::string convertFromEightForSeven(const std::string& hexText) {
    // Wrapping the text in spaces lets the first token be found by the same search for a space as
    // the others.
    const std::string t = " " + trimmed(hexText) + " ";
    std::string out;
    size_t p = 0;  // 0-based scan position
    int g = 1;
    int h = 0;
    while (p + 1 < t.size()) {
        size_t b = t.find(' ', p);
        if (b == std::string::npos) break;
        std::string tok = trimmed(t.substr(b + 1, 2));
        // Two spaces in a row give an empty token: step past the space without counting a byte.
        if (tok.empty()) {
            p = b + 1;
            continue;
        }
        int x = hexValue(tok);
        if (g == 1) {
            h = x % 256;
        } else {
            int w = 1 << (8 - g);
            if (h >= w) {
                out += hexStr(x + 0x80);
                h -= w;
            } else {
                out += hexStr(x);
            }
            out += ' ';
        }
        g = g == 8 ? 1 : g + 1;
        p = b + 2;
    }
    return out;
}

std::string addressString(double value, int32_t count) {
    int64_t v = 0;
    if (std::isfinite(value)) {
        // Whole numbers only in practice; clamp so any input stays defined.
        double t = std::trunc(value);
        if (t > std::numeric_limits<int32_t>::max()) t = std::numeric_limits<int32_t>::max();
        if (t < std::numeric_limits<int32_t>::min()) t = std::numeric_limits<int32_t>::min();
        v = static_cast<int64_t>(t);
    }
    std::string out;
    for (int32_t k = 0; k < count; ++k) {
        // Char k holds bits 7k to 7k+6, low group first: 300 with count 2 gives 2C then 02. Groups
        // from bit 40 up are 0.
        int64_t part = 7 * static_cast<int64_t>(k) >= 40 ? 0 : v / (int64_t{1} << (7 * k));
        out += static_cast<char>(part & 0x7F);
    }
    return out;
}

}  // namespace modSysex

namespace modMcuGlobals {

// "abcdef" with start 3, length 2 and replacement "XYZ" gives "abXYef".
void MidAssign(std::string& target, int32_t start, int32_t length, const std::string& replacement) {
    if (start < 1) start = 1;
    if (length < 0) length = 0;
    const size_t head = static_cast<size_t>(start - 1);
    std::string result = target.substr(0, std::min(head, target.size()));
    result += replacement.substr(0, static_cast<size_t>(length));
    const size_t tail = head + static_cast<size_t>(length);
    if (tail < target.size()) result += target.substr(tail);
    target = std::move(result);
}

}  // namespace modMcuGlobals

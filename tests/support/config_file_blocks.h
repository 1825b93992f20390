#pragma once
// Program blocks and configuration-file lines for the configuration file's
// tests, written apart from the code under test. The blocks are in the form
// the block writer gives back (no nibble naming no input, no velocity 0 or
// 128, unused bytes FF, pistons the reader understands), so a file made of
// them loads and saves byte for byte. ModelSnapshot tells whether anything
// of the console model changed.

#include "model/modMcuGlobals.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zultest {

// Piston p (from 0) of keyboard 1 to 5: unassigned, a Program Change or a
// Note On/Off, on channels and numbers that differ from piston to piston,
// keyboard to keyboard and seed to seed.
struct PistonPair {
    int first = 0xFF, second = 0xFF;
    QString helpTag;   // empty: unassigned, no highlight
};

inline PistonPair pistonPairOf(int keyboard, int p, int seed = 0)
{
    const int channel = 1 + (p + 3 * keyboard + seed) % 16;
    switch ((p + keyboard + seed) % 3) {
    case 1: {
        const int program = 1 + (p * 5 + keyboard * 11 + seed * 7) % 128;
        return {0x10 | (channel - 1), program - 1,
                QStringLiteral("Program Change #%1 MIDI Channel %2").arg(program).arg(channel)};
    }
    case 2: {
        const int note = (p * 3 + keyboard * 7 + seed) % 128;
        return {0x70 | (channel - 1), note, QStringLiteral("Note On/Off #%1 MIDI Channel %2").arg(note).arg(channel)};
    }
    default:
        return {};
    }
}

inline std::string normalBlock(int keyboard, bool layout24, int seed = 0)
{
    std::string b(256, '\xFF');
    auto put = [&b](int position, int value) { b[static_cast<std::size_t>(position - 1)] = static_cast<char>(value & 0xFF); };
    const int k = keyboard + 5 * seed;
    put(1, layout24 ? 20 : 19);
    // Analog-input nibbles whose bits 0-1 name an input.
    static const int nibbles[] = {0x0, 0x1, 0x2, 0x4, 0x5, 0x6, 0x8, 0x9, 0xA, 0xC, 0xD, 0xE};
    for (int j = 0; j < 8; ++j)
        put(3 + j, nibbles[(k * 5 + 2 * j) % 12] | nibbles[(k * 7 + 2 * j + 1) % 12] << 4);
    for (int c = 0; c < 16; ++c) {
        put(11 + c, k * 16 + c * 5 + 3);
        const int velocity = 1 + (k * 31 + c * 17) % 127;
        put(193 + c, c % 2 == 0 ? velocity : velocity | 0x80);
    }
    put(27, ((k * 3 + 1) % 16) * 16 + (k % 4) * 4);
    put(28, k * 37 + 1);
    put(29, k * 53 + 2);
    put(30, k * 11);
    put(31, k * 13 + 7);
    put(32, 127 + k % 5);
    put(33, 0x80 | (k % 16));
    put(37, k * 29 + 5);
    put(38, (k % 4) * 2);
    const int count = layout24 ? 24 : 20;
    const int start = layout24 ? 209 : 211;
    for (int p = 0; p < count; ++p) {
        const PistonPair pair = pistonPairOf(keyboard, p, seed);
        put(start + 2 * p, pair.first);
        put(start + 2 * p + 1, pair.second);
    }
    return b;
}

// Two lower-case hex digits and a blank for each byte.
inline std::string lowerHex(const std::string& bytes)
{
    std::string text;
    char digits[4];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x ", c);
        text += digits;
    }
    return text;
}

// A configuration-file line of a block, without its line end.
inline std::string fileLine(const std::string& block)
{
    return lowerHex(block + std::string(4, '\xFF'));
}

// The file text of blocks, one line each, each ended by a line feed.
inline std::string fileOf(const std::vector<std::string>& blocks)
{
    std::string text;
    for (const std::string& b : blocks)
        text += fileLine(b) + "\n";
    return text;
}

// The console model as it stands when made.
struct ModelSnapshot {
    std::array<keyboardInfo, 6> keyboards = modMcuGlobals::keyboardArray;
    std::array<std::array<pistonInfo, 25>, 6> pistons = modMcuGlobals::pistonArray2;
    std::array<shoeInfo, 81> shoes = modMcuGlobals::shoeArray;
    std::array<std::uint8_t, 81> transpose = modMcuGlobals::transposeArray;
    std::array<std::uint8_t, 81> velocity = modMcuGlobals::velocityArray;

    bool operator==(const ModelSnapshot&) const = default;
};

}  // namespace zultest

/*
 * Builds test blocks by filling one keyboard of the global console model with seeded random
 * settings, having the editor's block writer compose them, and then putting the model back. It
 * also splits the bytes the chain received into SysEx messages rendered as hex text.
 */
#include "console_over_jack.h"

#include <random>

namespace zultest {

namespace g = modMcuGlobals;

// Copies the keyboard's entry, its pistons and the whole shoe, transpose and velocity arrays
// first, because the random fill below writes into them; they are restored once the block is
// composed. The same seed always gives the same block.
std::string ConsoleOverJack::makeBlock(int keyboard, int ident, std::uint32_t seed)
{
    const std::size_t k = static_cast<std::size_t>(keyboard - 1);
    const keyboardInfo kb = g::keyboardArray[k];
    const auto pistons = g::pistonArray2[k];
    const auto shoes = g::shoeArray;
    const auto transpose = g::transposeArray;
    const auto velocity = g::velocityArray;

    std::mt19937 random(seed);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    keyboardInfo& m = g::keyboardArray[k];
    m.MCU_EE_IDENT = static_cast<std::uint8_t>(ident);
    // Channels are drawn from 1 up, never 0, so at least one channel bit is set.
    m.channels(pick(1, 0xFFFF));
    m.keyboardConfig(pick(0, 255));
    m.ConfigEnable_NEW_EE = static_cast<std::uint8_t>(pick(0, 255));
    m.archiveChannel(pick(0, 15));
    m.archiveInput(pick(0, 3));
    m.MidiChOffVel_EE = static_cast<std::uint16_t>(pick(0, 0xFFFF));
    m.ANALOG_SUSTAIN_EE = static_cast<std::uint8_t>(pick(0, 255));
    m.RX_MIDI_CHANNEL_ID_EE = static_cast<std::uint8_t>(pick(0, 255));
    for (int c = 0; c < 16; ++c) {
        const auto slot = static_cast<std::size_t>(g::channelSlot(keyboard - 1, c));
        g::transposeArray[slot] = static_cast<std::uint8_t>(pick(24, 48));
        // Velocities come from 1-127 or 129-255 and so never hit 0 or 128, the values the block
        // writer does not give back.
        g::velocityArray[slot] = static_cast<std::uint8_t>(pick(0, 1) ? pick(1, 127) : pick(129, 255));
        g::shoeArray[slot].channel(pick(0, 2));
        g::shoeArray[slot].expressionOn(pick(0, 1));
        g::shoeArray[slot].volumeControl(pick(0, 1));
    }
    // A few program-change pistons among empty ones.
    for (auto& p : g::pistonArray2[k])
        p = pistonInfo{};
    for (int n = 0; n < 5; ++n) {
        // Layout ident 20 has 24 pistons and any other ident 20, which keeps the index inside the
        // layout. The same piston may be drawn twice, leaving fewer than five set.
        pistonInfo& p = g::pistonArray2[k][static_cast<std::size_t>(pick(0, ident == 20 ? 23 : 19))];
        p.functionGroup(12);
        p.midiChannel(pick(1, 16));
        p.programNumber(pick(1, 128));
    }
    // composedBlock saves and restores the current keyboard itself; only the arrays touched here
    // need restoring below.
    const std::string block = composedBlock(keyboard);

    g::keyboardArray[k] = kb;
    g::pistonArray2[k] = pistons;
    g::shoeArray = shoes;
    g::transposeArray = transpose;
    g::velocityArray = velocity;
    return block;
}

std::vector<std::string> ConsoleOverJack::receivedMessages() const
{
    std::vector<std::string> messages;
    std::string m;
    // An F0 restarts collection and drops whatever came before it. Bytes between an F7 and the
    // next F0 are gathered and then dropped at that F0, and a tail with no F7 is never returned.
    for (char c : face->received()) {
        if (static_cast<unsigned char>(c) == 0xF0)
            m.clear();
        m += c;
        if (static_cast<unsigned char>(c) == 0xF7) {
            messages.push_back(modSysex::convertCharStringToText(m));
            m.clear();
        }
    }
    return messages;
}

}  // namespace zultest

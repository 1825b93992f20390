/*
 * Reads a keyboard's 256-byte program block into the model records of the keyboard being
 * transferred, and composes a block from those records using the same positions. Both work on row
 * currentKeyboard - 1 and do nothing outside rows 0 to 4. The piston pairs are handled by
 * readPistons and writePistons.
 */
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "protocol/protocol_internal.h"

namespace modSysex {

namespace g = modMcuGlobals;
using detail::byteAt;
using detail::putByte;

namespace {

// Keyboard row of the transfer, or -1 when no keyboard record exists for it.
int transferRow() {
    const int32_t k = g::currentKeyboard - 1;
    return k >= 0 && k <= 4 ? k : -1;
}

}  // namespace

void handleMcuProgram(const std::string& block, int32_t /*reserved*/) {
    const int k = transferRow();
    if (k < 0) return;
    // Only the block's own 256 bytes count (a file line carries four FF more).
    auto B = [&block](int pos) { return pos <= 256 ? byteAt(block, pos) : 0; };
    keyboardInfo& kb = g::keyboardArray[k];

    kb.MCU_EE_IDENT = static_cast<uint8_t>(B(1));
    // A little-endian pair: 34 at position 28 and 12 at position 29 give 0x1234.
    kb.channels(B(28) + 256 * B(29));
    for (int c = 0; c < 16; ++c) {
        const int slot = g::channelSlot(k, c);
        g::transposeArray[slot] = static_cast<uint8_t>(B(11 + c));
        int v = B(193 + c);
        // A stored 128 becomes 255 and 0 becomes 127; other values pass through unchanged.
        if (v == 128) v = 255;
        else if (v == 0) v = 127;
        g::velocityArray[slot] = static_cast<uint8_t>(v);
    }
    for (int c = 0; c < 16; ++c) {
        // Two channels share a byte, with the even channel in the low nibble: channel 5 sits in
        // the high nibble of position 5.
        const int b = B(3 + c / 2);
        const int n = c % 2 == 0 ? (b & 0x0F) : (b >> 4);
        shoeInfo& shoe = g::shoeArray[g::channelSlot(k, c)];
        // Bit 2 enables expression and bits 0-1 pick the shoe, where 3 means none; a clear bit 3
        // means volume control is on.
        if ((n & 4) != 0 && (n & 3) != 3) {
            shoe.channel(n & 3);
            shoe.expressionOn(1);
        } else {
            shoe.expressionOn(0);
            shoe.channel((n & 3) == 3 ? 0 : (n & 3));
        }
        shoe.volumeControl((n & 8) == 0 ? 1 : 0);
    }
    kb.keyboardConfig(B(37));
    kb.ConfigEnable_NEW_EE = static_cast<uint8_t>(B(38));
    // Position 27 holds the archive channel in its high nibble and the archive input in bits 2 and
    // 3.
    kb.archiveChannel(B(27) / 16);
    kb.archiveInput((B(27) % 16) / 4);
    kb.MidiChOffVel_EE = static_cast<uint16_t>(B(30) + 256 * B(31));
    kb.ANALOG_SUSTAIN_EE = static_cast<uint8_t>(B(32));
    kb.RX_MIDI_CHANNEL_ID_EE = static_cast<uint8_t>(B(33));

    detail::readPistons(k, block);
    g::readyFlag = true;
}

void composeZulConfig(std::string& buffer) {
    const int k = transferRow();
    if (k < 0) return;
    const keyboardInfo& kb = g::keyboardArray[k];

    putByte(buffer, 1, kb.MCU_EE_IDENT == 20 ? 20 : 19);
    for (int c = 0; c < 16; ++c) {
        const int slot = g::channelSlot(k, c);
        putByte(buffer, 11 + c, g::transposeArray[slot]);
        putByte(buffer, 193 + c, g::velocityArray[slot]);
    }
    for (int c = 0; c < 16; ++c) {
        const shoeInfo& shoe = g::shoeArray[g::channelSlot(k, c)];
        const int n = (shoe.channel() <= 2 ? shoe.channel() : 0) + (shoe.volumeControl() ? 0 : 8) +
                      (shoe.expressionOn() ? 4 : 0);
        const int pos = 3 + c / 2;
        const int old = byteAt(buffer, pos);
        // Read-modify-write keeps the neighbouring channel's nibble in place.
        putByte(buffer, pos, c % 2 == 0 ? (old & 0xF0) | n : (old & 0x0F) | (n << 4));
    }
    putByte(buffer, 37, kb.keyboardConfig());
    putByte(buffer, 38, kb.ConfigEnable_NEW_EE);
    putByte(buffer, 27, kb.archiveChannel() * 16 + kb.archiveInput() * 4);
    putByte(buffer, 30, kb.MidiChOffVel_EE % 256);
    putByte(buffer, 31, kb.MidiChOffVel_EE / 256);
    putByte(buffer, 32, kb.ANALOG_SUSTAIN_EE);
    putByte(buffer, 33, kb.RX_MIDI_CHANNEL_ID_EE);
    detail::writePistons(k, buffer);
    putByte(buffer, 28, kb.channels() % 256);
    putByte(buffer, 29, kb.channels() / 256);
}

}  // namespace modSysex

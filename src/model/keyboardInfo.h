#pragma once

#include <cstdint>

// One keyboard (manual) of the console. The fields from intChannels to
// MCU_EE_IDENT mirror the keyboard's program block; ConfigId and the
// firmware fields come from its identity reply.
class keyboardInfo {
public:
    std::uint16_t intChannels = 0;        // bit c = MIDI channel c + 1 on
    std::uint8_t byteArchiveInput = 0;
    std::uint8_t byteArchiveChannel = 0;
    std::uint8_t byteKeyboardConfig = 0;
    std::uint16_t MidiChOffVel_EE = 0;
    std::uint8_t ANALOG_SUSTAIN_EE = 0;
    std::uint8_t ConfigEnable_NEW_EE = 0;
    std::uint8_t RX_MIDI_CHANNEL_ID_EE = 0;
    std::uint8_t MCU_EE_IDENT = 0;        // 20 = 24-piston layout, else 20-piston
    std::uint8_t ConfigId = 0;            // 0 = no identity reply known
    std::uint8_t ProgramNumHi = 0;
    std::uint8_t ProgramNumLo = 0;
    std::uint8_t Year = 0;
    std::uint8_t Month = 0;
    std::uint8_t Day = 0;

    // Property pairs: a set keeps the low bits that fit the field, nothing more.
    std::uint16_t channels() const { return intChannels; }
    void channels(std::int64_t value) { intChannels = static_cast<std::uint16_t>(value); }

    std::uint8_t archiveInput() const { return byteArchiveInput; }
    void archiveInput(std::int64_t value) { byteArchiveInput = static_cast<std::uint8_t>(value); }

    std::uint8_t archiveChannel() const { return byteArchiveChannel; }
    void archiveChannel(std::int64_t value) { byteArchiveChannel = static_cast<std::uint8_t>(value); }

    std::uint8_t keyboardConfig() const { return byteKeyboardConfig; }
    void keyboardConfig(std::int64_t value) { byteKeyboardConfig = static_cast<std::uint8_t>(value); }

    // Piston buttons of its row: the layout ident picks the 24- or 20-button strip.
    std::int32_t pistonCount() const { return MCU_EE_IDENT == 20 ? 24 : 20; }

    // Equal when every field is; tests and fuzz targets compare models.
    bool operator==(const keyboardInfo&) const = default;
};

#pragma once

#include <cstdint>

// Analog-input (expression shoe) setting of one channel slot.
class shoeInfo {
public:
    std::uint8_t byteChannel = 0;         // analog input - 1
    bool boolVolumeControl = false;       // true = volume (CC 7), false = expression (CC 11)
    bool boolExpressionOn = false;

    std::uint8_t channel() const { return byteChannel; }
    void channel(std::int64_t value) { byteChannel = static_cast<std::uint8_t>(value); }

    // Boolean sets keep only bit 0, so an odd number switches on and an even one off.
    bool volumeControl() const { return boolVolumeControl; }
    void volumeControl(std::int64_t value) { boolVolumeControl = (value & 1) != 0; }

    bool expressionOn() const { return boolExpressionOn; }
    void expressionOn(std::int64_t value) { boolExpressionOn = (value & 1) != 0; }

    // Equal when every field is; tests and fuzz targets compare models.
    bool operator==(const shoeInfo&) const = default;
};

#pragma once

#include <cstdint>

// One thumb piston. What the numbers mean depends on the function group.
class pistonInfo {
public:
    std::int32_t mvarfunctionGroup = 0;   // row of pistonFunctions, or 99 (TQ-480 stop control)
    std::int32_t mvarfunctionType = 0;    // row of the group's type list; CASE code for group 14
    std::int32_t mvarmidiChannel = 0;     // 1 to 16; NUM value for group 14
    std::int32_t mvarprogramNumber = 0;
    std::int32_t bankSelMSB = 0;
    std::int32_t bankSelLSB = 0;
    bool bankSelLSBFlag = false;
    bool bankSelMSBFlag = false;
    bool bankSelProgramFlag = false;      // also "all channels" of All Notes Off

    std::int32_t functionGroup() const { return mvarfunctionGroup; }
    void functionGroup(std::int32_t value) { mvarfunctionGroup = value; }

    std::int32_t functionType() const { return mvarfunctionType; }
    void functionType(std::int32_t value) { mvarfunctionType = value; }

    std::int32_t midiChannel() const { return mvarmidiChannel; }
    void midiChannel(std::int32_t value) { mvarmidiChannel = value; }

    std::int32_t programNumber() const { return mvarprogramNumber; }
    void programNumber(std::int32_t value) { mvarprogramNumber = value; }

    // Equal when every field is; tests and fuzz targets compare models.
    bool operator==(const pistonInfo&) const = default;
};

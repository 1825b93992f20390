#pragma once

// The console model and the transfer state shared by every part of the
// editor. Only the user-interface thread touches any of it.

#include "countedList.h"
#include "keyboardInfo.h"
#include "pistonInfo.h"
#include "shoeInfo.h"

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;

namespace modMcuGlobals {

// Values of state.
enum TransferState : std::int32_t {
    Idle = 0,
    IdentifyKeyboard = 1,
    Finished = 11,
    SuccessShown = 27,
    WriteIdentified = 28,      // identity reply received during a write
    IdentityRequested = 40,
    ProgramRequested = 42,
    ProgramPartial = 43,
    ReadIdentified = 44,       // identity reply received during a read
    ProgramRequestDelay = 45,
    WriteNextKeyboard = 61,
    TagSent = 62,
};

// Values of organOperation; 0 until the first command.
enum OrganOperation : std::int32_t {
    LoadFromDevice = 1,
    WriteToDevice = 2,
    LoadFromFile = 3,
    SaveToFile = 4,
};

// ---- Console model. Entries are given their start-up values by initApp;
// keyboardArray[5], shoeArray[80] and slot 80 of the byte tables are never
// given any and no part of the editor uses them.

inline std::array<keyboardInfo, 6> keyboardArray{};                  // keyboard number - 1
inline std::array<std::array<pistonInfo, 25>, 6> pistonArray2{};      // [keyboard number - 1][piston]
inline std::array<shoeInfo, 81> shoeArray{};                          // channel slot
inline std::array<std::uint8_t, 81> transposeArray{};                 // key offset + 36, by channel slot
inline std::array<std::uint8_t, 81> velocityArray{};                  // bit 7 sensing on, bits 0-6 velocity

// Channel slot of keyboard (0 to 4) and MIDI channel (0 to 15).
constexpr std::int32_t channelSlot(std::int32_t keyboard, std::int32_t channel)
{
    return keyboard * 16 + channel;
}

// ---- Transfer state and shared settings.

inline std::int32_t state = Idle;
inline std::int32_t organOperation = 0;
inline std::int32_t currentKeyboard = 1;     // keyboard being transferred, from 1
inline std::int32_t numKeyboards = 0;
// Keyboards whose blocks the model holds: set by a completed read or file
// load. Only these may be written back.
inline std::int32_t heldKeyboards = 0;
inline std::int32_t currentDivision = 0;     // keyboard being edited, from 0
inline std::int32_t memoryValue = 0;         // program memory, from 1 once initApp ran
inline bool midiSetup = false;
inline std::int32_t MIDIinDevice = 0;        // chosen input row, 0 = none
inline std::int32_t MIDIoutDevice = 0;       // chosen output row, 0 = none
inline std::string MIDIinDeviceName;         // chosen input row as decimal text
inline std::string MIDIoutDeviceName;        // chosen output row as decimal text
inline bool MidiSetupCancelled = false;
inline std::string midiSetupParent;
inline double ExpectedMessageSize = 0;
inline double ProgramMessageSize = 0;
inline std::string partialProgramMessage;    // decoded program data gathered so far
inline bool readyFlag = false;               // a program block has been read
inline bool loopbackFlag = false;
inline bool externalLoopbackFlag = false;
inline bool debugTxFlag = false;
inline std::array<QString, 301> DisplayBufferString{};

// ---- Selection lists, built once by initApp.

inline countedList pistonFunctions;                       // row = function group 0 to 14
inline std::array<countedList, 16> functionTypes{};       // slot g = type list of group g (1 to 14)
inline std::array<countedList, 20> subMenuChoices{};      // slot n = BRAMBEL sub-choice list n (1 to 18)
inline std::array<std::vector<std::int32_t>, 16> functionTypes2{};  // slot 14: CASE code -> sub-choice list
inline countedList shoeFunctions;
inline countedList analogInputs;
inline countedList analogInput3;
inline countedList keySense;
inline std::array<QString, 16> pistonFunctionText{};      // help text of function group g; 15 empty

// ---- Start-up.

// One-time start-up of the model, lists and preference names; later calls do nothing.
void initApp();
// Clears midiSetup.
void initMain();
// Fills pistonFunctionText from the function group list.
void initFunctionText(const countedList& list);
// Gives the main window's piston buttons their highlight colour, flag off.
void colourPistonButtons();
// Reads the device names from the preference file, when there is one.
void loadMcuIniFile();

// ---- Popup fill routines. Each fill removes the old rows first.

// Rows = texts 1 to N of the list; row 0 selected.
void InitFromArray(QComboBox* menu, const countedList& list);
// Rows high down to low, "+" before positive values when plus; last row selected.
void InitFromRange(QComboBox* menu, std::int32_t low, std::int32_t high, bool plus);
// Rows low up to high, texts as InitFromRange; row 0 selected.
void InitFromRangeUp(QComboBox* menu, std::int32_t low, std::int32_t high, bool plus);
// Rows high down to low as "60 (C3)"; last row selected. plus is not used.
void InitNoteRange(QComboBox* menu, std::int32_t low, std::int32_t high, bool plus = false);
// Selects value v in a menu filled from high down to 1; v outside 1..rows changes nothing.
void safeAssignReverseList(QComboBox* menu, std::int32_t v);

} // namespace modMcuGlobals

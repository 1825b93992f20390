/*
 * Sets the console model, selection lists and saved device names to their start-up values. initApp
 * does its steps once, in this order: lists, pistons and their button colours, keyboards, the
 * per-slot byte tables and shoes, the modSysex setup, then the names from the preference file.
 * initMain only clears midiSetup.
 */
#include "modMcuGlobals.h"

#include "prefHandler.h"
#include "protocol/modSysex.h"
#include "selectionLists.h"

namespace modMcuGlobals {

void initApp()
{
    static bool notFirstTime = false;
    if (notFirstTime)
        return;
    // Set first, so a failure further down is not retried by a later call.
    notFirstTime = true;

    state = Idle;
    buildSelectionLists();

    for (auto& row : pistonArray2) {
        for (auto& piston : row) {
            piston = pistonInfo{};
            piston.functionGroup(0);
        }
    }

    colourPistonButtons();

    for (std::size_t k = 0; k <= 4; ++k) {
        keyboardArray[k] = keyboardInfo{};
        keyboardArray[k].MCU_EE_IDENT = 20;  // every keyboard starts with 24 pistons
    }

    // Slots 0 to 79 (keyboards 0 to 4 times 16 channels) get 36, and slot 80 keeps the 0 from
    // fill.
    transposeArray.fill(0);
    velocityArray.fill(0);
    for (std::size_t s = 0; s < 80; ++s)
        transposeArray[s] = 36;  // no key offset

    for (std::int32_t k = 0; k <= 4; ++k) {
        keyboardArray[static_cast<std::size_t>(k)].channels(0);
        for (std::int32_t c = 0; c < 16; ++c) {
            shoeInfo& shoe = shoeArray[static_cast<std::size_t>(channelSlot(k, c))];
            shoe = shoeInfo{};
            shoe.expressionOn(false);
            shoe.channel(0);
        }
    }

    modSysex::init_TVQ();

    midiSetup = false;
    memoryValue = 1;

    loadMcuIniFile();
}

void initMain()
{
    midiSetup = false;
}

void loadMcuIniFile()
{
    std::string inName;
    std::string outName;
    // The names stay as they were when there is no readable preference file.
    if (prefHandler::getPrefBin("ZULconfig", inName, outName)) {
        MIDIoutDeviceName = outName;
        MIDIinDeviceName = inName;
    }
}

} // namespace modMcuGlobals

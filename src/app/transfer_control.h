#pragma once
// Transfer steps between the protocol and the shell: MIDI set-up validity,
// the marker row of a new set-up, and the per-keyboard step of a read or write.

#include <string>

namespace modMcuGlobals {

bool validMidiSetup();
void checkMIDIPorts();
void raiseQuestionBox();
void checkMidiSetup(const std::string& parentName, bool force);
void resetDebugWindows();
void resetGlobals();

}  // namespace modMcuGlobals

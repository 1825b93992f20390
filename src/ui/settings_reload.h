#pragma once
// What a settings window did when a read put a new console in place under it.

enum class Reload {
    NotShown,   // it was not open: nothing changed
    Reloaded,   // it shows the new console; its unsaved edits were dropped
    Closed,     // the new console lacks what it showed: it was cancelled
};

namespace settingsReload {

// After a read's console has landed in the model: a settings window open on
// the old console is brought over to the new one, so its Save cannot mix
// them, and the status window and a box say what became of it. The box is
// only opened, not waited for.
void readLanded();

}  // namespace settingsReload

#pragma once
// What a settings window did when a read put a new console in place under it.

#include <vector>

class QWidget;

enum class Reload {
    NotShown,   // it was not open: nothing changed
    Reloaded,   // it shows the new console; any unsaved edits were dropped
    Closed,     // the new console lacks what it showed: it was cancelled
};

namespace settingsReload {

// After a read's console has landed in the model: a settings window open on
// the old console is brought over to the new one, so its Save cannot mix
// them, and the status window and a box say what became of it. The box is
// only opened, not waited for.
void readLanded();

// The states of a window's check boxes and popups: what its user edits.
// Where they differ from those right after its last load, the window holds
// changes not yet saved.
std::vector<int> editableValues(const QWidget* window);

}  // namespace settingsReload

#pragma once
// What a settings window did when a read put a new console in place under it.

enum class Reload {
    NotShown,   // it was not open: nothing changed
    Reloaded,   // it shows the new console; its unsaved edits were dropped
    Closed,     // the new console lacks what it showed: it was cancelled
};

#pragma once
// Showing and hiding one keyboard row of the main window.

#include <cstdint>

namespace modMcuGlobals {

// Shows or hides keyboard row `row` (0 to 4), writes its "Manual #" label and
// picks the piston strip that the keyboard's layout ident asks for. Other rows
// change nothing.
void createControls(std::int32_t row, bool show);

}  // namespace modMcuGlobals

#include "modMcuGlobals.h"

namespace modMcuGlobals {

// The main window's piston buttons get their highlight colour #FF8080 with
// the colour switched off: buttons 0 to 119 of the 24-button strips and
// 0 to 99 of the 20-button strips.
void colourPistonButtons()
{
}

} // namespace modMcuGlobals

#pragma once

namespace modMcuGlobals {

// Builds every selection list and table, in the order initApp needs.
void buildSelectionLists();

} // namespace modMcuGlobals

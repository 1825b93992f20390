#pragma once
// What the editor's block writer makes of the model's keyboard: the block a
// program update carries, FF where the writer sets nothing.

#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"

#include <string>

namespace zultest {

inline std::string composedBlock(int keyboard)
{
    const int saved = modMcuGlobals::currentKeyboard;
    modMcuGlobals::currentKeyboard = keyboard;
    std::string block(256, '\xFF');
    modSysex::composeZulConfig(block);
    modMcuGlobals::currentKeyboard = saved;
    return block;
}

}  // namespace zultest

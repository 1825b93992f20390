#include "modMcuGlobals.h"

#include "ui/main_window/frmMain.h"

#include <QColor>

namespace modMcuGlobals {

void colourPistonButtons()
{
    // The colour shows only while a button's flag is on; the piston button
    // rule switches the flag later and leaves the colour.
    const QColor highlight(255, 128, 128);
    frmMain* window = frmMain::frmMain_();
    for (std::int32_t i = 0; i <= 119; ++i) {
        if (BevelButton* button = window->cmdPiston(i)) {
            button->setBackColor(highlight);
            button->setHasBackColor(false);
        }
    }
    // Only 0 to 99 of the 20-button strips are ever addressed.
    for (std::int32_t i = 0; i <= 99; ++i) {
        if (BevelButton* button = window->cmdPiston20(i)) {
            button->setBackColor(highlight);
            button->setHasBackColor(false);
        }
    }
}

} // namespace modMcuGlobals

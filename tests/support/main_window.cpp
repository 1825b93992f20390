/*
 * Opens the main window, hiding the start-up window only before the main window exists, then stops
 * or starts its timer.
 */
#include "main_window.h"

#include "app/frmChoice.h"
#include "ui/main_window/frmMain.h"

#include <QTimer>

namespace zultest {

frmMain* openMainWindow(Ticks ticks)
{
    if (!frmMain::isCreated())
        frmChoice::frmChoice_()->hide();
    frmMain* main = frmMain::frmMain_();
    if (ticks == Ticks::ByHand)
        main->Timer1()->stop();
    else
        main->Timer1()->start();
    return main;
}

}  // namespace zultest

#include "app/ZULConfig2x.h"
#include "app/frmChoice.h"

int main(int argc, char** argv)
{
    ZULConfig2x app(argc, argv);
    // The menu bar is built before any window; the main window takes it over.
    mnuMain::mnuMain_();
    // The start-up window shows as it is made; the main window comes later,
    // from a choice made on it.
    frmChoice::frmChoice_();
    return app.exec();
}

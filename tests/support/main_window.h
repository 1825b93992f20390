#pragma once
// The main window as a run has it once the user has made a choice: made
// after the start-up window, which holds the outgoing queue, and with that
// window hidden. Made without it, the first tick that serves the queue would
// make the start-up window and show it, modal, over whatever the test does.

class frmMain;

namespace zultest {

enum class Ticks {
    ByHand,    // the timer is stopped: the test runs the ticks it wants
    Running,   // the timer runs, for tests of the timer itself
};

frmMain* openMainWindow(Ticks ticks = Ticks::ByHand);

}  // namespace zultest

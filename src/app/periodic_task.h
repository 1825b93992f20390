#pragma once
// The values the main window's periodic task keeps from one tick to the next.
// Only the task writes them; tests read them to follow it tick by tick.

#include <cstdint>

namespace periodicTask {

// lastState takes this while a success text is on display, so that every
// state, Finished included, differs from it and gets its step.
constexpr std::int32_t kDisplaying = -1;

inline std::int32_t lastState = 0;
inline std::int32_t wait_count = 0;
inline std::int32_t retry_timer = 0;
inline std::int32_t retry_count = 0;
inline std::int32_t n = 0;
inline std::int32_t o = 0;

// A program request unanswered this long ends the read.
constexpr std::int32_t kResponseTicks = 100;
inline std::int32_t responseWait = 0;        // ticks without a program response
inline std::int32_t responseState = 0;       // state and block size last seen waiting
inline double responseBytes = 0;

// True while a tick runs, also while a modal loop opened from it does.
inline bool ticking = false;

// The user's next command ends the display of the outcome before it: the
// window shows that outcome no longer, unless it holds what must be read.
void endSuccessDisplay();

}  // namespace periodicTask

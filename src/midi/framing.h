#pragma once
// The receive poll's side of the receive ring: framing one system-exclusive
// message out of the unread bytes of ring 0. No window is needed for it.

#include <cstdint>
#include <string>

namespace midiFraming {

// Frames one message from ring position start among count unread bytes into
// message (left empty when none is complete); gives the bytes consumed. The
// run of stray bytes before the first F0 is always consumed.
std::int32_t analyse(std::int32_t start, std::int32_t count, std::string& message);

// One poll's work on the ring, under the ring's exclusion: the message
// taken out of ring 0, or empty.
std::string takeMessage();

}  // namespace midiFraming

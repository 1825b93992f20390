#include "midi/framing.h"

#include "midi/CoreMIDImodule_3_21.h"

namespace midiFraming {

using namespace CoreMIDImodule_3_21;

std::int32_t analyse(std::int32_t start, std::int32_t count, std::string& message)
{
    message.clear();
    // Bytes outside a message (a clock, notes played on the console) go
    // all at once, so steady traffic can never fill the ring.
    std::int32_t first = 0;
    while (first < count && CM_MIDIEvent(0, start + first) != 0xF0)
        ++first;
    if (first == count)
        return count;

    std::string m(1, static_cast<char>(0xF0));
    std::int32_t messageStart = first;
    for (std::int32_t i = first + 1; i < count; ++i) {
        const std::int32_t b = CM_MIDIEvent(0, start + i);
        if (b == 0xF0) {
            // The end of the message before was lost: start again here.
            m.assign(1, static_cast<char>(0xF0));
            messageStart = i;
            continue;
        }
        if (CM_MIDIGapBefore(0, start + i)) {
            // Bytes of this message were dropped: what is left of it is no
            // message the wire carried. The rest waits for the next poll.
            return i;
        }
        if (b >= 0xF8)
            continue;  // real-time bytes may fall anywhere; not part of the message
        if (b == 0xF7) {
            m.push_back(static_cast<char>(0xF7));
            message = std::move(m);
            return i + 1;
        }
        if (b >= 0x80) {
            // Another status byte ends the message unfinished; that byte is
            // left for the next poll.
            return i;
        }
        m.push_back(static_cast<char>(b));
    }
    // No end yet. A ring that is full can take no more bytes: the bytes
    // before the last F0 go, so a message that started again there can
    // still end; one message that fills the whole ring never will.
    if (count >= BufferSize)
        return messageStart > 0 ? messageStart : count;
    return messageStart;
}

std::string takeMessage()
{
    std::string message;
    ShortBreakLock hold;
    const std::int32_t n = CM_MIDIEventsNumber(0);
    if (n > 0) {
        const std::int32_t start = CM_IncrementReadIndex(0, 1);
        const std::int32_t r = analyse(start, n, message);
        CM_IncrementReadIndex(0, r - 1);
    }
    return message;
}

}  // namespace midiFraming

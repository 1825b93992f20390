// The receive path: packet lists into the receive ring (some cut short, some
// more than it holds), polls between, framing. Every message handed over is
// one a reference framer finds in the bytes sent, in order; and when no byte
// was dropped, the poll hands over exactly the reference's messages.
#include "midi/CoreMIDImodule_3_21.h"
#include "midi/framing.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace cm = CoreMIDImodule_3_21;

namespace {

// Reads the input front to back; zeros once it is used up.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
};

// Messages as the wire carries them: F0 to F7, real-time bytes left out,
// a message cut by another status byte (or restarted by F0) is none.
struct Reference {
    std::vector<std::string> messages;
    std::vector<size_t> spans;  // wire bytes from F0 to F7
    std::string current;
    size_t span = 0;
    bool inMessage = false;

    void feed(uint8_t b) {
        if (inMessage) ++span;
        if (b >= 0xF8) return;
        if (b == 0xF0) {
            current.assign(1, '\xF0');
            span = 1;
            inMessage = true;
        } else if (b == 0xF7 && inMessage) {
            current.push_back('\xF7');
            messages.push_back(current);
            spans.push_back(span);
            inMessage = false;
        } else if (b >= 0x80) {
            inMessage = false;
        } else if (inMessage) {
            current.push_back(static_cast<char>(b));
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    // A small ring overruns often; the editor's holds 1,024 slots.
    const int32_t mask = in.next() % 2 ? 127 : 1023;
    if (cm::CM_CoreMIDImoduleInit(0, 0, mask) != 0) std::abort();
    const int64_t droppedBefore = cm::DroppedBytes.load();
    Reference reference;
    std::vector<std::string> handed;
    auto poll = [&] {
        const std::string m = midiFraming::takeMessage();
        if (!m.empty()) handed.push_back(m);
    };

    while (in.more()) {
        const uint8_t op = in.next();
        if (op % 4 == 3) {
            poll();
            continue;
        }
        // A packet list of 1 to 4 packets; op 2 cuts its image short.
        cm::MIDIPacketList list;
        std::vector<size_t> ends;  // where each packet's bytes end in the image
        std::vector<std::vector<uint8_t>> packets;
        for (int p = in.next() % 4 + 1; p > 0; --p) {
            // Lengths up to 2,040 bytes: more than the ring holds.
            const size_t base = in.next() % 64;
            const size_t length = in.next() % 4 == 0 ? base * 32 : base;
            std::vector<uint8_t> bytes;
            for (size_t i = 0; i < length && in.more(); ++i) bytes.push_back(in.next());
            list.add(static_cast<uint64_t>(p), bytes.data(), bytes.size());
            ends.push_back(list.bytes().size());
            packets.push_back(bytes);
        }
        size_t cut = list.bytes().size();
        if (op % 4 == 2) {
            cut = in.next() % (cut + 1);
            list.bytes().resize(cut);
        }
        // What the cut image still carries: whole packets, and the part of
        // a packet whose header is there.
        for (size_t p = 0; p < packets.size(); ++p) {
            const size_t end = ends[p];
            const size_t start = end - packets[p].size();
            if (start > cut) break;
            const size_t n = (end <= cut ? end : cut) - start;
            for (size_t i = 0; i < n; ++i) reference.feed(packets[p][i]);
        }
        cm::CM_MIDIReadProc(&list, 16, 0);
    }
    // Drain: a poll that neither hands over nor consumes ends it.
    for (;;) {
        const int32_t before = cm::CM_MIDIEventsNumber(0);
        const size_t count = handed.size();
        poll();
        if (handed.size() == count && cm::CM_MIDIEventsNumber(0) == before) break;
    }

    // Each handed over message is the next reference message equal to it.
    size_t next = 0;
    for (const std::string& m : handed) {
        while (next < reference.messages.size() && reference.messages[next] != m) ++next;
        if (next == reference.messages.size()) std::abort();
        ++next;
    }
    // Without a drop, only a message longer than the ring is lost.
    if (cm::DroppedBytes.load() == droppedBefore) {
        std::vector<std::string> fitting;
        for (size_t i = 0; i < reference.messages.size(); ++i)
            if (reference.spans[i] <= static_cast<size_t>(mask)) fitting.push_back(reference.messages[i]);
        if (handed != fitting) std::abort();
    }
    return 0;
}

#pragma once
// Helpers shared by the MIDI transport tests.

#include "midi/CoreMIDImodule_3_21.h"
#include "midi/frmMIDISetup.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Reaches the set-up window's protected poll parts.
class frmMIDISetupTestAccess {
public:
    static std::string takeMessage(frmMIDISetup* w) { return w->takeMessage(); }
    static std::int32_t analysis(frmMIDISetup* w, std::int32_t start, std::int32_t count,
                                 std::string& message)
    {
        return w->MIDIPacketAnalysis(start, count, message);
    }
    static void setPolling(frmMIDISetup* w, bool on) { w->polling_ = on; }
    static bool openRead(frmMIDISetup* w, std::int32_t source)
    {
        return w->OpenReadDevice(source, "IN");
    }
    static bool openWrite(frmMIDISetup* w, std::int32_t destination)
    {
        return w->OpenWriteDevice(destination, "OUT");
    }
};

namespace miditest {

using Bytes = std::vector<std::uint8_t>;

inline std::string str(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

inline std::string hex(const std::string& s)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// One packet list holding the given packets, stamped 1, 2, 3, ...
inline CoreMIDImodule_3_21::MIDIPacketList packets(std::initializer_list<Bytes> list)
{
    CoreMIDImodule_3_21::MIDIPacketList p;
    std::uint64_t stamp = 1;
    for (const Bytes& b : list)
        p.add(stamp++, b.data(), b.size());
    return p;
}

// Bytes arriving on the editor's one input port (ring 0).
inline void arrive(const Bytes& b)
{
    const auto p = packets({b});
    CoreMIDImodule_3_21::CM_MIDIReadProc(&p, 16, 0);
}

// The ring as the set-up window leaves it on opening: 1,024 slots, empty.
inline void openRing()
{
    CoreMIDImodule_3_21::CM_CoreMIDImoduleInit(0, 0, 1023);
}

}  // namespace miditest

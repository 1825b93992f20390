// The endpoint lists: the ports of every back end, in a stable order, each
// endpoint keeping its reference across rescans while its port stays (or
// comes back, as after a server's restart).

#include "midi/midi_platform_internal.h"

#include <utility>

namespace midiPlatform {

namespace detail {

// The order here sets the order of the endpoint lists, with ALSA ports before JACK ports. JACK is
// always listed, so an absent server shows up as a failed scan rather than being skipped.
std::vector<Backend> backends()
{
    std::vector<Backend> present;
    if (alsa::present())
        present.push_back(Backend::Alsa);
    present.push_back(Backend::Jack);
    return present;
}

bool listPorts(Backend backend, Kind kind, std::vector<std::string>& names)
{
    return backend == Backend::Alsa ? alsa::listPorts(kind, names) : jack::listPorts(kind, names);
}

// Caller holds the lock. Objects are never removed: endpoints of ports that are now missing keep
// their refs with `present` false and leave the list. An endpoint comes back under its old ref
// when kind, back end, port name and occurrence match again.
void Platform::rescan(Kind kind)
{
    std::vector<MIDIEndpointRef>& list = kind == Kind::Source ? sources : destinations;
    for (MIDIEndpointRef e : list)
        if (Object* o = find(e))
            o->present = false;
    std::vector<MIDIEndpointRef> fresh;
    OSStatus& scanStatus = kind == Kind::Source ? sourceScan : destinationScan;
    scanStatus = noErr;
    for (Backend backend : backends()) {
        std::vector<std::string> names;
        // A server that cannot be reached is reported, not shown as a
        // server without ports.
        if (!listPorts(backend, kind, names))
            scanStatus = statusNoServer;
        std::map<std::string, int> occurrences;
        for (const std::string& name : names) {
            // Counts repeats of a name within one back end's listing. The names "A", "B", "A" give
            // occurrences 0, 0 and 1, so the second "A" keeps its own ref.
            const int occurrence = occurrences[name]++;
            MIDIEndpointRef ref = 0;
            // This is a linear search over the whole table for each name.
            for (auto& [r, o] : objects)
                if (o->kind == kind && o->backend == backend && o->portName == name &&
                    o->occurrence == occurrence) {
                    ref = r;
                    break;
                }
            if (!ref) {
                ref = add(kind);
                Object* o = find(ref);
                o->backend = backend;
                o->portName = name;
                o->occurrence = occurrence;
                o->stringProps["name"] = name;
            }
            find(ref)->present = true;
            fresh.push_back(ref);
        }
    }
    list = std::move(fresh);
}

}  // namespace detail

using namespace detail;

// Notify procs are gathered under the lock and called after it is released, so a proc can call
// back into these functions without blocking on the lock.
OSStatus MIDIRestart()
{
    Platform& p = platform();
    std::vector<std::pair<MIDINotifyProc, int32_t>> notify;
    {
        Lock lock(p.mutex);
        p.rescan(Kind::Source);
        p.rescan(Kind::Destination);
        for (MIDIClientRef c : p.clients)
            if (Object* o = p.find(c); o && o->notifyProc)
                notify.emplace_back(o->notifyProc, o->notifyRefCon);
    }
    const MIDINotification changed{1, static_cast<int32_t>(sizeof(MIDINotification))};
    for (auto& [proc, refCon] : notify)
        proc(&changed, refCon);
    return noErr;
}

OSStatus MIDIGetScanStatus()
{
    Platform& p = platform();
    Lock lock(p.mutex);
    // A source scan failure is reported in preference to a destination scan failure.
    return p.sourceScan != noErr ? p.sourceScan : p.destinationScan;
}

namespace {

// Each count rescans; MIDIGetSource and MIDIGetDestination index the list made by the last count,
// so a count should come before indexing.
int32_t endpointCount(Kind kind)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    // The lists follow the ports present at each asking.
    p.rescan(kind);
    return static_cast<int32_t>((kind == Kind::Source ? p.sources : p.destinations).size());
}

MIDIEndpointRef endpointAt(Kind kind, int32_t index)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    const std::vector<MIDIEndpointRef>& list = kind == Kind::Source ? p.sources : p.destinations;
    // A negative or out-of-range index gives 0.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return 0;
    return list[static_cast<size_t>(index)];
}

}  // namespace

int32_t MIDIGetNumberOfSources() { return endpointCount(Kind::Source); }
MIDIEndpointRef MIDIGetSource(int32_t index) { return endpointAt(Kind::Source, index); }
int32_t MIDIGetNumberOfDestinations() { return endpointCount(Kind::Destination); }
MIDIEndpointRef MIDIGetDestination(int32_t index) { return endpointAt(Kind::Destination, index); }

}  // namespace midiPlatform

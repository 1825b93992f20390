// Clients and their ports, and the ways they open to endpoints. A way ends
// with its port's client; one on a server that has gone is only forgotten.

#include "midi/midi_platform_internal.h"

#include <atomic>
#include <utility>

namespace midiPlatform {

namespace detail {

namespace {

// Per-kind count of failures still to inject. The table has four zero-initialised counters indexed
// by the enum's value, so every InjectedFailure value must be below four.
std::atomic<int>& injected(InjectedFailure what)
{
    static std::atomic<int> counts[4];
    return counts[static_cast<int>(what)];
}

}  // namespace

// Uses up one pending failure. compare_exchange_weak reloads `left` when it fails, so the loop
// retries with the fresh value and decrements only while the count is positive. Across threads,
// exactly the stored number of calls return true: with a count of 2, the next two calls give true
// and the third gives false.
bool injectedFailure(InjectedFailure what)
{
    std::atomic<int>& count = injected(what);
    int left = count.load();
    while (left > 0)
        if (count.compare_exchange_weak(left, left - 1))
            return true;
    return false;
}

// Only the ALSA path takes `occurrence`, the index that tells apart ports with the same name; the
// JACK path goes by the port name alone.
std::unique_ptr<InputLink> openInput(Backend backend, const std::string& source, int occurrence,
                                     const std::string& portName, const InputTarget& target,
                                     OSStatus& status)
{
    return backend == Backend::Alsa ? alsa::openInput(source, occurrence, portName, target, status)
                                    : jack::openInput(source, portName, target, status);
}

std::shared_ptr<OutputLink> openOutput(Backend backend, const std::string& destination,
                                       int occurrence, const std::string& portName,
                                       OSStatus& status)
{
    return backend == Backend::Alsa ? alsa::openOutput(destination, occurrence, portName, status)
                                    : jack::openOutput(destination, portName, status);
}

// Unknown refs and refs of another kind are ignored. This covers a client disposed by another
// thread after MIDIClientDispose checked it. Ports already missing from the table are skipped.
// Client and ports leave the table while it is locked, and they are destroyed only after the lock
// is released.
void Platform::disposeClient(MIDIClientRef ref)
{
    std::unique_ptr<Object> client;
    std::vector<std::unique_ptr<Object>> ports;
    {
        Lock lock(mutex);
        auto it = objects.find(ref);
        if (it == objects.end() || it->second->kind != Kind::Client)
            return;
        client = std::move(it->second);
        objects.erase(it);
        std::erase(clients, ref);
        for (MIDIPortRef p : client->ports) {
            auto pit = objects.find(p);
            if (pit != objects.end()) {
                ports.push_back(std::move(pit->second));
                objects.erase(pit);
            }
        }
    }
    // Ended outside the table's lock: closing an input waits for its
    // callback thread, which may be waiting for the receive ring.
    for (auto& p : ports)
        p->connections.clear();
    // The sender is flushed before the outputs map is cleared, which drops this client's
    // references to its output links.
    sender.flush();
    client->outputs.clear();
}

}  // namespace detail

using namespace detail;

// Replaces any count still pending rather than adding to it; zero disarms that kind of failure.
void MIDIInjectFailures(InjectedFailure what, int count)
{
    injected(what).store(count);
}

// On any failure, *outClient (when given) is left at 0. The name must be a String object in the
// table. The ref is appended to `clients` so that MIDIRestart notifies this client.
OSStatus MIDIClientCreate(CFStringRef name, MIDINotifyProc notifyProc, int32_t notifyRefCon,
                          MIDIClientRef* outClient)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    if (outClient)
        *outClient = 0;
    Object* n = p.find(name, Kind::String);
    if (!n || !outClient)
        return statusBadParameter;
    const std::string clientName = utf8(n->string);
    const MIDIClientRef ref = p.add(Kind::Client);
    Object* c = p.find(ref);
    c->name = clientName;
    c->notifyProc = notifyProc;
    c->notifyRefCon = notifyRefCon;
    p.clients.push_back(ref);
    *outClient = ref;
    return noErr;
}

// The lock is released before disposeClient, which takes the lock again and closes the links
// outside it.
OSStatus MIDIClientDispose(MIDIClientRef client)
{
    Platform& p = platform();
    {
        Lock lock(p.mutex);
        if (!p.find(client, Kind::Client))
            return statusInvalidClient;
    }
    p.disposeClient(client);
    return noErr;
}

// Either out pointer may be null, and that value is then skipped.
OSStatus MIDIClientGetNotifyProc(MIDIClientRef client, MIDINotifyProc* proc, int32_t* refCon)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    Object* c = p.find(client, Kind::Client);
    if (!c)
        return statusInvalidClient;
    if (proc)
        *proc = c->notifyProc;
    if (refCon)
        *refCon = c->notifyRefCon;
    return noErr;
}

namespace {

// A new port of a live client; it opens ways only on connection (input)
// or towards a destination (output).
OSStatus createPort(MIDIClientRef client, CFStringRef name, Kind kind, MIDIPortRef* outPort,
                    Object** port)
{
    // Caller holds the table's lock. The client is checked before the null out-pointer, so an
    // unknown client gives statusInvalidClient even when outPort is null.
    Platform& p = platform();
    if (outPort)
        *outPort = 0;
    Object* c = p.find(client, Kind::Client);
    if (!c)
        return statusInvalidClient;
    if (!outPort)
        return statusBadParameter;
    // An empty name gives the port the name "Input" or "Output", chosen by kind.
    const std::string portName = p.keyText(name);
    const MIDIPortRef ref = p.add(kind);
    *port = p.find(ref);
    (*port)->name = !portName.empty() ? portName : kind == Kind::InputPort ? "Input" : "Output";
    (*port)->client = client;
    // Listing the port under its client lets disposeClient remove it together with the client.
    c->ports.push_back(ref);
    *outPort = ref;
    return noErr;
}

}  // namespace

// readProc and refCon are copied into each connection when it is made, so later changes on the
// port do not reach existing links.
OSStatus MIDIInputPortCreate(MIDIClientRef client, CFStringRef name, MIDIReadProc readProc,
                             int32_t refCon, MIDIPortRef* outPort)
{
    Lock lock(platform().mutex);
    Object* port = nullptr;
    const OSStatus status = createPort(client, name, Kind::InputPort, outPort, &port);
    if (status == noErr) {
        port->readProc = readProc;
        port->refCon = refCon;
    }
    return status;
}

OSStatus MIDIOutputPortCreate(MIDIClientRef client, CFStringRef name, MIDIPortRef* outPort)
{
    Lock lock(platform().mutex);
    Object* port = nullptr;
    return createPort(client, name, Kind::OutputPort, outPort, &port);
}

namespace {

// A port of portKind, an endpoint of endpointKind and the port's client; a
// status when one of them does not exist.
OSStatus findWay(Platform& p, MIDIPortRef port, Kind portKind, MIDIEndpointRef endpoint,
                 Kind endpointKind, Object*& po, Object*& end, Object*& client)
{
    // The order of the checks decides the status. A missing port gives statusInvalidPort. An
    // unknown endpoint gives statusUnknownEndpoint, and an endpoint of the other kind gives
    // statusWrongEndpointType, so passing a destination as a source gives the latter. Last comes
    // the port's client.
    po = p.find(port, portKind);
    if (!po)
        return statusInvalidPort;
    end = p.find(endpoint);
    if (!end || end->kind != endpointKind)
        return end ? statusWrongEndpointType : statusUnknownEndpoint;
    client = p.find(po->client, Kind::Client);
    return client ? noErr : statusInvalidClient;
}

}  // namespace

OSStatus MIDIPortConnectSource(MIDIPortRef port, MIDIEndpointRef source, int32_t connRefCon)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    Object *po = nullptr, *src = nullptr, *client = nullptr;
    OSStatus status = findWay(p, port, Kind::InputPort, source, Kind::Source, po, src, client);
    if (status != noErr)
        return status;
    // An endpoint whose port was missing at the last rescan keeps its ref but cannot be connected.
    if (!src->present)
        return statusUnknownEndpoint;
    std::unique_ptr<InputLink> link =
        openInput(src->backend, src->portName, src->occurrence, po->name,
                  InputTarget{po->readProc, po->refCon, connRefCon}, status);
    // A back end that returns null without setting a status is reported as statusDriverRefused.
    if (!link)
        return status != noErr ? status : statusDriverRefused;
    link->source = source;
    // Every successful call adds a new link, even for a source that is already connected.
    po->connections.push_back(std::move(link));
    return noErr;
}

OSStatus MIDIPortCheckSource(MIDIPortRef port, MIDIEndpointRef source)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    Object *po = nullptr, *src = nullptr, *client = nullptr;
    const OSStatus status = findWay(p, port, Kind::InputPort, source, Kind::Source, po, src, client);
    if (status != noErr)
        return status;
    // Only the first link made for this source is checked.
    for (const std::unique_ptr<InputLink>& link : po->connections)
        if (link->source == source)
            return link->check();
    // Never connected: nothing to connect again.
    return statusUnknownEndpoint;
}

namespace detail {

// Keeps one link per client and destination, shared by all of the client's output ports. A cached
// link is returned without checking that the destination is still present. The caller holds the
// table's lock. The back-end port is named after the client's first output port in the table, or
// "Output" if it has none.
std::shared_ptr<OutputLink> outputLink(Object& client, MIDIEndpointRef destination,
                                       OSStatus& status)
{
    Platform& p = platform();
    status = noErr;
    auto it = client.outputs.find(destination);
    if (it != client.outputs.end())
        return it->second;
    Object* dest = p.find(destination, Kind::Destination);
    if (!dest || !dest->present) {
        status = statusUnknownEndpoint;
        return nullptr;
    }
    std::string portName = "Output";
    for (MIDIPortRef port : client.ports)
        if (Object* po = p.find(port, Kind::OutputPort)) {
            portName = po->name;
            break;
        }
    std::shared_ptr<OutputLink> link =
        openOutput(dest->backend, dest->portName, dest->occurrence, portName, status);
    if (!link) {
        if (status == noErr)
            status = statusDriverRefused;
        return nullptr;
    }
    // Only links that opened are cached, so a failed destination is tried again on the next call.
    client.outputs.emplace(destination, link);
    return link;
}

}  // namespace detail

// Only the status is returned; the link stays in the client's outputs until the client is
// disposed.
OSStatus MIDIPortConnectDestination(MIDIPortRef port, MIDIEndpointRef destination)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    Object *po = nullptr, *dest = nullptr, *client = nullptr;
    OSStatus status =
        findWay(p, port, Kind::OutputPort, destination, Kind::Destination, po, dest, client);
    if (status == noErr)
        outputLink(*client, destination, status);
    return status;
}

}  // namespace midiPlatform

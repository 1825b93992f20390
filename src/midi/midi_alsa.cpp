// The ALSA back end: the sequencer's ports through RtMidi, one RtMidi
// object per opened way.

#include "midi/midi_platform_internal.h"

#include <RtMidi.h>

#include <atomic>

#include <unistd.h>

namespace midiPlatform::detail::alsa {

namespace {

constexpr const char* kClientName = "MIDI_Control";

struct ErrorFlag {
    bool failed = false;
};

void recordError(RtMidiError::Type type, const std::string&, void* user)
{
    if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING)
        static_cast<ErrorFlag*>(user)->failed = true;
}

void ignoreError(RtMidiError::Type, const std::string&, void*) {}

template <class T>
std::unique_ptr<T> openApi()
{
    try {
        auto p = std::make_unique<T>(RtMidi::LINUX_ALSA, kClientName);
        p->setErrorCallback(ignoreError, nullptr);
        return p;
    } catch (...) {
        return nullptr;
    }
}

template <class T>
std::vector<std::string> portNames(T& rt)
{
    std::vector<std::string> names;
    try {
        const unsigned n = rt.getPortCount();
        for (unsigned i = 0; i < n; ++i)
            names.push_back(rt.getPortName(i));
    } catch (...) {
    }
    return names;
}

// Index of the occurrence-th port of that name, or -1.
template <class T>
int findPort(T& rt, const std::string& name, int occurrence)
{
    const std::vector<std::string> names = portNames(rt);
    int seen = 0;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name && seen++ == occurrence)
            return static_cast<int>(i);
    return -1;
}

// Opens rt on the port at index under our port's name, with whatever
// before() sets up watched for errors as well; false when ALSA refused.
template <class T, class Before>
bool openOn(T& rt, int index, const std::string& portName, Before before)
{
    ErrorFlag error;
    try {
        rt.setErrorCallback(recordError, &error);
        before();
        rt.openPort(static_cast<unsigned>(index), portName);
    } catch (...) {
        error.failed = true;
    }
    rt.setErrorCallback(ignoreError, nullptr);
    return !error.failed && rt.isPortOpen();
}

// RtMidi calls back on its own thread with one message at a time.
class Input : public InputLink {
public:
    // Closing waits for RtMidi's thread, which may still be in the callback.
    ~Input() override { in.reset(); }

    // The sequencer drops a subscription whose source leaves, and RtMidi
    // does not pass that on: a source seen away is subscribed to again once
    // back.
    OSStatus check() override
    {
        const int index = findPort(*in, sourceName, occurrence);
        if (index < 0) {
            away = true;
            return statusUnknownEndpoint;
        }
        if (!away)
            return in->isPortOpen() ? noErr : statusDriverRefused;
        in->closePort();
        if (!openOn(*in, index, portName, [] {}))
            return statusDriverRefused;
        away = false;
        return noErr;
    }

    std::unique_ptr<RtMidiIn> in;
    InputTarget target;
    MIDIPacketList list;
    // Publishes the fields above to RtMidi's thread, which RtMidi itself
    // hands the callback to without any ordering.
    std::atomic<bool> ready{false};
    std::string sourceName;
    int occurrence = 0;
    std::string portName;
    bool away = false;
};

void inputCallback(double, std::vector<unsigned char>* message, void* user)
{
    auto* c = static_cast<Input*>(user);
    if (!c->ready.load(std::memory_order_acquire))
        return;
    if (!message || message->empty() || !c->target.readProc)
        return;
    c->list.clear();
    c->list.add(now(), message->data(), message->size());
    c->target.readProc(&c->list, c->target.portRefCon, c->target.connRefCon);
}

class Output : public OutputLink {
public:
    explicit Output(std::unique_ptr<RtMidiOut> o) : out(std::move(o)) {}

    // The sequencer gives no answer beyond an open port.
    OSStatus check() override { return out->isPortOpen() ? noErr : statusDriverRefused; }

    bool send(const uint8_t* data, size_t size) override
    {
        try {
            out->sendMessage(data, size);
            return true;
        } catch (...) {
            return false;
        }
    }

    std::unique_ptr<RtMidiOut> out;
};

}  // namespace

// Without its sequencer device ALSA has no ports; asking would only print
// complaints.
bool present()
{
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    for (RtMidi::Api a : apis)
        if (a == RtMidi::LINUX_ALSA)
            return access("/dev/snd/seq", F_OK) == 0;
    return false;
}

bool listPorts(Kind kind, std::vector<std::string>& names)
{
    if (kind == Kind::Source) {
        auto in = openApi<RtMidiIn>();
        if (!in)
            return false;
        names = portNames(*in);
    } else {
        auto out = openApi<RtMidiOut>();
        if (!out)
            return false;
        names = portNames(*out);
    }
    return true;
}

std::unique_ptr<InputLink> openInput(const std::string& source, int occurrence,
                                     const std::string& portName, const InputTarget& target,
                                     OSStatus& status)
{
    auto link = std::make_unique<Input>();
    link->in = openApi<RtMidiIn>();
    status = statusDriverRefused;
    if (!link->in)
        return nullptr;
    const int index = findPort(*link->in, source, occurrence);
    if (index < 0) {
        status = statusUnknownEndpoint;
        return nullptr;
    }
    link->target = target;
    link->sourceName = source;
    link->occurrence = occurrence;
    link->portName = portName;
    link->ready.store(true, std::memory_order_release);
    RtMidiIn& in = *link->in;
    Input* callbackData = link.get();
    const bool open = openOn(in, index, portName, [&] {
        // System-exclusive, timing and active sensing bytes all pass.
        in.ignoreTypes(false, false, false);
        in.setCallback(inputCallback, callbackData);
    });
    if (!open)
        return nullptr;
    status = noErr;
    return link;
}

std::shared_ptr<OutputLink> openOutput(const std::string& destination, int occurrence,
                                       const std::string& portName, OSStatus& status)
{
    std::unique_ptr<RtMidiOut> out = openApi<RtMidiOut>();
    status = statusDriverRefused;
    if (!out)
        return nullptr;
    const int index = findPort(*out, destination, occurrence);
    if (index < 0) {
        status = statusUnknownEndpoint;
        return nullptr;
    }
    if (!openOn(*out, index, portName, [] {}))
        return nullptr;
    status = noErr;
    return std::make_shared<Output>(std::move(out));
}

}  // namespace midiPlatform::detail::alsa

#include "midi/midi_platform.h"

#include <RtMidi.h>
#include <jack/jack.h>

#include <QString>
#include <QStringDecoder>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>
#include <utility>

namespace midiPlatform {

MIDIPacketList::MIDIPacketList() { clear(); }

void MIDIPacketList::clear()
{
    image_.assign(4, 0);
}

void MIDIPacketList::add(MIDITimeStamp timeStamp, const uint8_t* data, size_t length)
{
    do {
        const size_t chunk = length < 65535 ? length : 65535;
        uint32_t count = 0;
        std::memcpy(&count, image_.data(), 4);
        ++count;
        for (int i = 0; i < 4; ++i)
            image_[i] = static_cast<uint8_t>(count >> (8 * i));
        for (int i = 0; i < 8; ++i)
            image_.push_back(static_cast<uint8_t>(timeStamp >> (8 * i)));
        image_.push_back(static_cast<uint8_t>(chunk & 0xFF));
        image_.push_back(static_cast<uint8_t>(chunk >> 8));
        if (chunk > 0)
            image_.insert(image_.end(), data, data + chunk);
        data += chunk;
        length -= chunk;
    } while (length > 0);
}

namespace {

enum class Kind {
    Client,
    InputPort,
    OutputPort,
    Source,
    Destination,
    Device,
    Entity,
    ExternalEndpoint,
    String,
    Data,
};

bool isMidiObject(Kind k)
{
    return k == Kind::Source || k == Kind::Destination || k == Kind::Device ||
           k == Kind::Entity || k == Kind::ExternalEndpoint;
}

// One RtMidi input opened on a source for an input port. RtMidi calls
// back on its own thread with one message at a time.
struct InputConnection {
    std::unique_ptr<RtMidiIn> in;
    MIDIReadProc readProc = nullptr;
    int32_t portRefCon = 0;
    int32_t connRefCon = 0;
    MIDIPacketList list;
    // Publishes the fields above to RtMidi's thread, which RtMidi itself
    // hands the callback to without any ordering.
    std::atomic<bool> ready{false};
};

struct Object {
    Kind kind;
    int32_t retainCount = 1;
    // CFString / CFData
    QString string;
    std::vector<uint8_t> data;
    // MIDI objects
    std::map<std::string, std::string> stringProps;
    std::map<std::string, std::vector<uint8_t>> dataProps;
    RtMidi::Api api = RtMidi::UNSPECIFIED;
    std::string portName;
    int occurrence = 0;
    bool present = false;
    MIDIEntityRef entity = 0;
    MIDIDeviceRef device = 0;
    // clients
    std::string name;
    MIDINotifyProc notifyProc = nullptr;
    int32_t notifyRefCon = 0;
    std::vector<MIDIPortRef> ports;
    std::map<MIDIEndpointRef, std::shared_ptr<RtMidiOut>> outputs;
    // ports
    MIDIClientRef client = 0;
    MIDIReadProc readProc = nullptr;
    int32_t refCon = 0;
    std::vector<std::unique_ptr<InputConnection>> connections;
};

struct SendJob {
    std::shared_ptr<RtMidiOut> out;
    MIDISysexSendRequest* request;
};

// The one thread that hands system-exclusive sends to RtMidi, in order.
class Sender {
public:
    ~Sender()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void push(SendJob job)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
        queue_.push_back(std::move(job));
        wake_.notify_all();
    }

    void flush()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            SendJob job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            try {
                job.out->sendMessage(job.request->data, job.request->bytesToSend);
            } catch (...) {
                // A refused send still completes: its bytes are free again.
            }
            MIDISysexSendRequest* request = job.request;
            MIDICompletionProc proc = request->completionProc;
            request->complete.store(true);
            // From this call on the request may be released by its owner.
            if (proc)
                proc(request);
            job.out.reset();
            lock.lock();
            busy_ = false;
            if (queue_.empty())
                idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<SendJob> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

struct ErrorFlag {
    bool failed = false;
};

void recordError(RtMidiError::Type type, const std::string&, void* user)
{
    if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING)
        static_cast<ErrorFlag*>(user)->failed = true;
}

void ignoreError(RtMidiError::Type, const std::string&, void*) {}

std::vector<RtMidi::Api> midiApis()
{
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    std::vector<RtMidi::Api> used;
    for (RtMidi::Api a : apis) {
        if (a == RtMidi::RTMIDI_DUMMY || a == RtMidi::UNSPECIFIED)
            continue;
        // Without its sequencer device ALSA has no ports; asking would only
        // print complaints.
        if (a == RtMidi::LINUX_ALSA && access("/dev/snd/seq", F_OK) != 0)
            continue;
        used.push_back(a);
    }
    return used;
}

// libjack comes in with RtMidi; it is reached by name so that nothing here
// needs linking against it directly.
template <class F>
F jackFunction(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

void quietJack(const char*) {}

// libjack prints every failed connection to stderr. Failures reach the
// callers as statuses; the printing is only noise when no server runs.
void silenceJack()
{
    using SetPrinter = void (*)(void (*)(const char*));
    if (auto set = jackFunction<SetPrinter>("jack_set_error_function"))
        set(quietJack);
    if (auto set = jackFunction<SetPrinter>("jack_set_info_function"))
        set(quietJack);
}

// RtMidi reports a missing JACK server from its constructor, before any
// error callback can be set, and keeps a buffer it never frees; so we ask
// the server first.
bool jackServerAnswers()
{
    using Open = jack_client_t* (*)(const char*, jack_options_t, jack_status_t*, ...);
    using Close = int (*)(jack_client_t*);
    const auto open = jackFunction<Open>("jack_client_open");
    const auto close = jackFunction<Close>("jack_client_close");
    if (!open || !close)
        return true;  // RtMidi alone decides
    jack_status_t status{};
    jack_client_t* probe = open("MIDI_Control", JackNoStartServer, &status);
    if (!probe)
        return false;
    close(probe);
    return true;
}

// RtMidi object of an API, or none when the API does not open here.
template <class T>
std::unique_ptr<T> openApi(RtMidi::Api api, const std::string& clientName)
{
    if (api == RtMidi::UNIX_JACK && !jackServerAnswers())
        return nullptr;
    try {
        auto p = std::make_unique<T>(api, clientName.empty() ? std::string("MIDI_Control") : clientName);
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

MIDITimeStamp now()
{
    return static_cast<MIDITimeStamp>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void inputCallback(double, std::vector<unsigned char>* message, void* user)
{
    auto* c = static_cast<InputConnection*>(user);
    if (!c->ready.load(std::memory_order_acquire))
        return;
    if (!message || message->empty() || !c->readProc)
        return;
    c->list.clear();
    c->list.add(now(), message->data(), message->size());
    c->readProc(&c->list, c->portRefCon, c->connRefCon);
}

std::string utf8(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

class Platform {
public:
    Platform()
    {
        // A JACK server is only ever used, never started by us.
        setenv("JACK_NO_START_SERVER", "1", 1);
        silenceJack();
    }

    ~Platform()
    {
        std::vector<MIDIClientRef> live;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            live = clients;
        }
        for (MIDIClientRef c : live)
            disposeClient(c);
    }

    Object* find(int32_t ref)
    {
        auto it = objects.find(ref);
        return it == objects.end() ? nullptr : it->second.get();
    }

    Object* find(int32_t ref, Kind kind)
    {
        Object* o = find(ref);
        return o && o->kind == kind ? o : nullptr;
    }

    int32_t add(Kind kind)
    {
        const int32_t ref = nextRef++;
        auto o = std::make_unique<Object>();
        o->kind = kind;
        objects.emplace(ref, std::move(o));
        return ref;
    }

    std::string keyText(CFStringRef key)
    {
        Object* o = find(key, Kind::String);
        return o ? utf8(o->string) : std::string();
    }

    CFStringRef newString(const std::string& text)
    {
        const int32_t ref = add(Kind::String);
        find(ref)->string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        return ref;
    }

    // Brings one endpoint list up to the ports present now. An endpoint
    // that stays keeps its reference.
    void rescan(Kind kind)
    {
        std::vector<MIDIEndpointRef>& list = kind == Kind::Source ? sources : destinations;
        for (MIDIEndpointRef e : list)
            if (Object* o = find(e))
                o->present = false;
        std::vector<MIDIEndpointRef> fresh;
        for (RtMidi::Api api : midiApis()) {
            std::vector<std::string> names;
            if (kind == Kind::Source) {
                if (auto in = openApi<RtMidiIn>(api, "MIDI_Control"))
                    names = portNames(*in);
            } else {
                if (auto out = openApi<RtMidiOut>(api, "MIDI_Control"))
                    names = portNames(*out);
            }
            std::map<std::string, int> occurrences;
            for (const std::string& name : names) {
                const int occurrence = occurrences[name]++;
                MIDIEndpointRef ref = 0;
                for (auto& [r, o] : objects)
                    if (o->kind == kind && o->api == api && o->portName == name &&
                        o->occurrence == occurrence) {
                        ref = r;
                        break;
                    }
                if (!ref) {
                    ref = add(kind);
                    Object* o = find(ref);
                    o->api = api;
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

    void disposeClient(MIDIClientRef ref)
    {
        std::unique_ptr<Object> client;
        std::vector<std::unique_ptr<Object>> ports;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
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
        sender.flush();
        client->outputs.clear();
    }

    std::recursive_mutex mutex;
    std::map<int32_t, std::unique_ptr<Object>> objects;
    int32_t nextRef = 1;
    std::vector<MIDIEndpointRef> sources;
    std::vector<MIDIEndpointRef> destinations;
    bool scanned = false;
    std::vector<MIDIClientRef> clients;
    Sender sender;
};

Platform& platform()
{
    static Platform p;
    return p;
}

using Lock = std::lock_guard<std::recursive_mutex>;

}  // namespace

// ---- clients, ports, endpoints -------------------------------------------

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

OSStatus MIDIRestart()
{
    Platform& p = platform();
    std::vector<std::pair<MIDINotifyProc, int32_t>> notify;
    {
        Lock lock(p.mutex);
        p.rescan(Kind::Source);
        p.rescan(Kind::Destination);
        p.scanned = true;
        for (MIDIClientRef c : p.clients)
            if (Object* o = p.find(c); o && o->notifyProc)
                notify.emplace_back(o->notifyProc, o->notifyRefCon);
    }
    const MIDINotification changed{1, static_cast<int32_t>(sizeof(MIDINotification))};
    for (auto& [proc, refCon] : notify)
        proc(&changed, refCon);
    return noErr;
}

namespace {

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
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return 0;
    return list[static_cast<size_t>(index)];
}

}  // namespace

int32_t MIDIGetNumberOfSources() { return endpointCount(Kind::Source); }
MIDIEndpointRef MIDIGetSource(int32_t index) { return endpointAt(Kind::Source, index); }
int32_t MIDIGetNumberOfDestinations() { return endpointCount(Kind::Destination); }
MIDIEndpointRef MIDIGetDestination(int32_t index) { return endpointAt(Kind::Destination, index); }

namespace {

// A new port of a live client; its RtMidi side opens only on connection
// (input) or on the first send (output).
OSStatus createPort(MIDIClientRef client, CFStringRef name, Kind kind, MIDIPortRef* outPort,
                    Object** port)
{
    Platform& p = platform();
    if (outPort)
        *outPort = 0;
    Object* c = p.find(client, Kind::Client);
    if (!c)
        return statusInvalidClient;
    if (!outPort)
        return statusBadParameter;
    const std::string portName = p.keyText(name);
    const MIDIPortRef ref = p.add(kind);
    *port = p.find(ref);
    (*port)->name = !portName.empty() ? portName : kind == Kind::InputPort ? "Input" : "Output";
    (*port)->client = client;
    c->ports.push_back(ref);
    *outPort = ref;
    return noErr;
}

}  // namespace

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

OSStatus MIDIPortConnectSource(MIDIPortRef port, MIDIEndpointRef source, int32_t connRefCon)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    Object* po = p.find(port, Kind::InputPort);
    if (!po)
        return statusInvalidPort;
    Object* src = p.find(source);
    if (!src || src->kind != Kind::Source)
        return src ? statusWrongEndpointType : statusUnknownEndpoint;
    Object* client = p.find(po->client, Kind::Client);
    if (!client)
        return statusInvalidClient;
    auto conn = std::make_unique<InputConnection>();
    conn->in = openApi<RtMidiIn>(src->api, client->name);
    if (!conn->in)
        return statusDriverRefused;
    const int index = findPort(*conn->in, src->portName, src->occurrence);
    if (index < 0)
        return statusUnknownEndpoint;
    ErrorFlag error;
    conn->readProc = po->readProc;
    conn->portRefCon = po->refCon;
    conn->connRefCon = connRefCon;
    conn->ready.store(true, std::memory_order_release);
    try {
        conn->in->setErrorCallback(recordError, &error);
        // System-exclusive, timing and active sensing bytes all pass.
        conn->in->ignoreTypes(false, false, false);
        conn->in->setCallback(inputCallback, conn.get());
        conn->in->openPort(static_cast<unsigned>(index), po->name);
    } catch (...) {
        error.failed = true;
    }
    conn->in->setErrorCallback(ignoreError, nullptr);
    if (error.failed || !conn->in->isPortOpen())
        return statusDriverRefused;
    po->connections.push_back(std::move(conn));
    return noErr;
}

OSStatus MIDISendSysex(MIDISysexSendRequest* request)
{
    if (!request || !request->data || request->bytesToSend == 0)
        return statusBadParameter;
    Platform& p = platform();
    std::shared_ptr<RtMidiOut> out;
    {
        Lock lock(p.mutex);
        Object* dest = p.find(request->destination);
        if (!dest)
            return statusUnknownEndpoint;
        if (dest->kind != Kind::Destination)
            return statusWrongEndpointType;
        if (p.clients.empty())
            return statusInvalidClient;
        Object* client = p.find(p.clients.back());
        auto it = client->outputs.find(request->destination);
        if (it != client->outputs.end()) {
            out = it->second;
        } else {
            if (!dest->present)
                return statusUnknownEndpoint;
            std::unique_ptr<RtMidiOut> opened = openApi<RtMidiOut>(dest->api, client->name);
            if (!opened)
                return statusDriverRefused;
            const int index = findPort(*opened, dest->portName, dest->occurrence);
            if (index < 0)
                return statusUnknownEndpoint;
            std::string portName = "Output";
            for (MIDIPortRef port : client->ports)
                if (Object* po = p.find(port, Kind::OutputPort)) {
                    portName = po->name;
                    break;
                }
            ErrorFlag error;
            try {
                opened->setErrorCallback(recordError, &error);
                opened->openPort(static_cast<unsigned>(index), portName);
            } catch (...) {
                error.failed = true;
            }
            opened->setErrorCallback(ignoreError, nullptr);
            if (error.failed || !opened->isPortOpen())
                return statusDriverRefused;
            out = std::shared_ptr<RtMidiOut>(std::move(opened));
            client->outputs.emplace(request->destination, out);
        }
    }
    request->complete.store(false);
    p.sender.push(SendJob{std::move(out), request});
    return noErr;
}

void MIDIFlushSends()
{
    platform().sender.flush();
}

// ---- objects and properties ----------------------------------------------

OSStatus MIDIEndpointGetEntity(MIDIEndpointRef endpoint, MIDIEntityRef* outEntity)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    if (outEntity)
        *outEntity = 0;
    Object* e = p.find(endpoint);
    if (!e)
        return statusObjectNotFound;
    if (e->kind != Kind::Source && e->kind != Kind::Destination &&
        e->kind != Kind::ExternalEndpoint)
        return statusWrongEndpointType;
    if (!e->entity || !p.find(e->entity, Kind::Entity))
        return statusObjectNotFound;
    if (outEntity)
        *outEntity = e->entity;
    return noErr;
}

OSStatus MIDIEntityGetDevice(MIDIEntityRef entity, MIDIDeviceRef* outDevice)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    if (outDevice)
        *outDevice = 0;
    Object* e = p.find(entity, Kind::Entity);
    if (!e || !p.find(e->device, Kind::Device))
        return statusObjectNotFound;
    if (outDevice)
        *outDevice = e->device;
    return noErr;
}

OSStatus MIDIObjectFindByUniqueID(int32_t uniqueID, MIDIObjectRef* outObject,
                                  MIDIObjectType* outType)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    if (outObject)
        *outObject = 0;
    if (outType)
        *outType = objectTypeOther;
    Object* o = p.find(uniqueID);
    if (!o || !isMidiObject(o->kind))
        return statusObjectNotFound;
    if (outObject)
        *outObject = uniqueID;
    if (outType) {
        switch (o->kind) {
        case Kind::Source: *outType = objectTypeSource; break;
        case Kind::Destination: *outType = objectTypeDestination; break;
        case Kind::Device: *outType = objectTypeExternalDevice; break;
        case Kind::Entity: *outType = objectTypeExternalEntity; break;
        default: *outType = objectTypeExternalSource; break;
        }
    }
    return noErr;
}

namespace {

// Looks a property up in one of an object's property tables and hands the
// caller a new object made from its value.
template <class Table, class Make>
OSStatus getProperty(MIDIObjectRef object, CFStringRef key, int32_t* outValue, Table Object::*table,
                     Make make)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    if (outValue)
        *outValue = 0;
    Object* o = p.find(object);
    if (!o || !isMidiObject(o->kind))
        return statusObjectNotFound;
    auto it = (o->*table).find(p.keyText(key));
    if (it == (o->*table).end())
        return statusUnknownProperty;
    if (outValue)
        *outValue = make(p, it->second);
    return noErr;
}

}  // namespace

OSStatus MIDIObjectGetStringProperty(MIDIObjectRef object, CFStringRef key, CFStringRef* outValue)
{
    return getProperty(object, key, outValue, &Object::stringProps,
                       [](Platform& p, const std::string& v) { return p.newString(v); });
}

OSStatus MIDIObjectGetDataProperty(MIDIObjectRef object, CFStringRef key, CFDataRef* outValue)
{
    return getProperty(object, key, outValue, &Object::dataProps,
                       [](Platform& p, const std::vector<uint8_t>& v) {
                           const CFDataRef ref = p.add(Kind::Data);
                           p.find(ref)->data = v;
                           return ref;
                       });
}

OSStatus MIDIObjectGetIntegerProperty(MIDIObjectRef object, CFStringRef key, int32_t* outValue)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    Object* o = p.find(object);
    if (!o || !isMidiObject(o->kind))
        return statusObjectNotFound;
    if (p.keyText(key) != "uniqueID")
        return statusUnknownProperty;
    if (outValue)
        *outValue = object;
    return noErr;
}

OSStatus MIDIObjectSetDataProperty(MIDIObjectRef object, CFStringRef key, CFDataRef value)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    Object* o = p.find(object);
    Object* v = p.find(value, Kind::Data);
    if (!o || !isMidiObject(o->kind))
        return statusObjectNotFound;
    if (!v || !p.find(key, Kind::String))
        return statusBadParameter;
    o->dataProps[p.keyText(key)] = v->data;
    return noErr;
}

OSStatus MIDIExternalDeviceCreate(CFStringRef name, MIDIDeviceRef* outDevice)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    if (!outDevice)
        return statusBadParameter;
    const MIDIDeviceRef ref = p.add(Kind::Device);
    p.find(ref)->stringProps["name"] = p.keyText(name);
    *outDevice = ref;
    return noErr;
}

OSStatus MIDIDeviceAddEntity(MIDIDeviceRef device, CFStringRef name, MIDIEntityRef* outEntity,
                             MIDIEndpointRef* outEndpoint)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    if (!p.find(device, Kind::Device))
        return statusObjectNotFound;
    const MIDIEntityRef entity = p.add(Kind::Entity);
    p.find(entity)->stringProps["name"] = p.keyText(name);
    p.find(entity)->device = device;
    const MIDIEndpointRef endpoint = p.add(Kind::ExternalEndpoint);
    p.find(endpoint)->stringProps["name"] = p.keyText(name);
    p.find(endpoint)->entity = entity;
    if (outEntity)
        *outEntity = entity;
    if (outEndpoint)
        *outEndpoint = endpoint;
    return noErr;
}

// ---- strings and data ------------------------------------------------------

CFStringRef CFStringCreateWithCString(const char* text, CFStringEncoding encoding)
{
    if (!text || encoding != kCFStringEncodingUTF8)
        return 0;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString s = decoder(QByteArrayView(text, static_cast<qsizetype>(std::strlen(text))));
    if (decoder.hasError())
        return 0;
    Platform& p = platform();
    Lock lock(p.mutex);
    const CFStringRef ref = p.add(Kind::String);
    p.find(ref)->string = std::move(s);
    return ref;
}

int32_t CFStringGetLength(CFStringRef string)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    Object* o = p.find(string, Kind::String);
    return o ? static_cast<int32_t>(o->string.size()) : 0;
}

int32_t CFStringGetMaximumSizeForEncoding(int32_t length, CFStringEncoding encoding)
{
    if (encoding != kCFStringEncodingUTF8 || length < 0 || length > INT32_MAX / 3)
        return -1;
    return length * 3;
}

bool CFStringGetCString(CFStringRef string, char* buffer, int32_t bufferSize,
                        CFStringEncoding encoding)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    Object* o = p.find(string, Kind::String);
    if (!o || !buffer || bufferSize <= 0 || encoding != kCFStringEncodingUTF8)
        return false;
    const QByteArray b = o->string.toUtf8();
    if (b.size() + 1 > bufferSize)
        return false;
    std::memcpy(buffer, b.constData(), static_cast<size_t>(b.size()));
    buffer[b.size()] = '\0';
    return true;
}

CFDataRef CFDataCreate(const uint8_t* bytes, int32_t length)
{
    if (length < 0 || (length > 0 && !bytes))
        return 0;
    Platform& p = platform();
    Lock lock(p.mutex);
    const CFDataRef ref = p.add(Kind::Data);
    if (length > 0)
        p.find(ref)->data.assign(bytes, bytes + length);
    return ref;
}

int32_t CFDataGetLength(CFDataRef data)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    Object* o = p.find(data, Kind::Data);
    return o ? static_cast<int32_t>(o->data.size()) : 0;
}

void CFDataGetBytes(CFDataRef data, int32_t location, int32_t length, uint8_t* buffer)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    Object* o = p.find(data, Kind::Data);
    if (!o || !buffer || location < 0 || length < 0 ||
        static_cast<size_t>(location) + static_cast<size_t>(length) > o->data.size())
        return;
    if (length > 0)
        std::memcpy(buffer, o->data.data() + location, static_cast<size_t>(length));
}

CFTypeRef CFRetain(CFTypeRef object)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    Object* o = p.find(object);
    if (o && (o->kind == Kind::String || o->kind == Kind::Data))
        ++o->retainCount;
    return object;
}

void CFRelease(CFTypeRef object)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    Object* o = p.find(object);
    if (o && (o->kind == Kind::String || o->kind == Kind::Data) && --o->retainCount <= 0)
        p.objects.erase(object);
}

}  // namespace midiPlatform

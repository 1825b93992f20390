#pragma once
// Shared by the parts of the platform layer: the object table, strings and
// properties (midi_objects.cpp), the endpoint lists (midi_endpoints.cpp),
// clients and ports (midi_clients.cpp), the send thread (midi_sender.cpp)
// and the two back ends, JACK on libjack (midi_jack.cpp) and ALSA on RtMidi
// (midi_alsa.cpp).

#include "midi/midi_platform.h"

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace midiPlatform::detail {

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

bool isMidiObject(Kind k);

enum class Backend { Alsa, Jack };

// Where received bytes go: an input port's read procedure and constants.
struct InputTarget {
    MIDIReadProc readProc = nullptr;
    int32_t portRefCon = 0;
    int32_t connRefCon = 0;
};

// An open way from a source into an input port; destroying it ends it.
class InputLink {
public:
    virtual ~InputLink() = default;
    // noErr while the way from the source stands; a source that went and
    // came back under its name is connected again.
    virtual OSStatus check() = 0;
    // The endpoint it was opened from.
    MIDIEndpointRef source = 0;
};

// An open way from an output port to one destination.
class OutputLink {
public:
    virtual ~OutputLink() = default;
    // noErr while the way to the destination stands.
    virtual OSStatus check() = 0;
    // On the sender thread; false when the bytes could not be handed on.
    virtual bool send(const uint8_t* data, size_t size) = 0;
};

// ---- back ends --------------------------------------------------------------
// The back ends this machine has, in list order.
std::vector<Backend> backends();
// Port names of sources or destinations, in the back end's order; false
// when its server could not be reached.
bool listPorts(Backend backend, Kind kind, std::vector<std::string>& names);
std::unique_ptr<InputLink> openInput(Backend backend, const std::string& source, int occurrence,
                                     const std::string& portName, const InputTarget& target,
                                     OSStatus& status);
std::shared_ptr<OutputLink> openOutput(Backend backend, const std::string& destination,
                                       int occurrence, const std::string& portName,
                                       OSStatus& status);

namespace jack {
// Makes libjack quiet (failures reach the callers as statuses) and keeps
// the session table alive for as long as the caller's statics.
void prepare();
bool listPorts(Kind kind, std::vector<std::string>& names);
std::unique_ptr<InputLink> openInput(const std::string& source, const std::string& portName,
                                     const InputTarget& target, OSStatus& status);
std::shared_ptr<OutputLink> openOutput(const std::string& destination,
                                       const std::string& portName, OSStatus& status);
}  // namespace jack

namespace alsa {
bool present();
bool listPorts(Kind kind, std::vector<std::string>& names);
std::unique_ptr<InputLink> openInput(const std::string& source, int occurrence,
                                     const std::string& portName, const InputTarget& target,
                                     OSStatus& status);
std::shared_ptr<OutputLink> openOutput(const std::string& destination, int occurrence,
                                       const std::string& portName, OSStatus& status);
}  // namespace alsa

// True when this attempt of that kind must fail (see MIDIInjectFailures).
bool injectedFailure(InjectedFailure what);

struct Object;
// The client's way to a destination, opened (and checked) when it has
// none yet; null with a status when it cannot be opened. Call with the
// table's lock held.
std::shared_ptr<OutputLink> outputLink(Object& client, MIDIEndpointRef destination,
                                       OSStatus& status);

// ---- objects ------------------------------------------------------------------
struct Object {
    Kind kind;
    int32_t retainCount = 1;
    // CFString / CFData
    QString string;
    std::vector<uint8_t> data;
    // MIDI objects
    std::map<std::string, std::string> stringProps;
    std::map<std::string, std::vector<uint8_t>> dataProps;
    Backend backend = Backend::Jack;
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
    std::map<MIDIEndpointRef, std::shared_ptr<OutputLink>> outputs;
    // Its server has gone: it stays unusable, even once the server is back.
    bool serverGone = false;
    // ports
    MIDIClientRef client = 0;
    MIDIReadProc readProc = nullptr;
    int32_t refCon = 0;
    std::vector<std::unique_ptr<InputLink>> connections;
};

// The one thread that hands system-exclusive sends on, in order.
class Sender {
public:
    ~Sender();
    void push(std::shared_ptr<OutputLink> link, MIDISysexSendRequest* request);
    void flush();

private:
    struct Job {
        std::shared_ptr<OutputLink> link;
        MIDISysexSendRequest* request;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

class Platform {
public:
    Platform();
    ~Platform();

    Object* find(int32_t ref);
    Object* find(int32_t ref, Kind kind);
    int32_t add(Kind kind);
    std::string keyText(CFStringRef key);
    CFStringRef newString(const std::string& text);

    // Brings one endpoint list up to the ports present now (midi_endpoints.cpp).
    void rescan(Kind kind);
    // Ends a client with its ports and ways (midi_clients.cpp).
    void disposeClient(MIDIClientRef ref);

    std::recursive_mutex mutex;
    std::map<int32_t, std::unique_ptr<Object>> objects;
    int32_t nextRef = 1;
    std::vector<MIDIEndpointRef> sources;
    std::vector<MIDIEndpointRef> destinations;
    // How the last rescan of each list went.
    OSStatus sourceScan = noErr;
    OSStatus destinationScan = noErr;
    std::vector<MIDIClientRef> clients;
    Sender sender;
};

Platform& platform();
using Lock = std::lock_guard<std::recursive_mutex>;

std::string utf8(const QString& s);
MIDITimeStamp now();

}  // namespace midiPlatform::detail

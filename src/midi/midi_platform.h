#pragma once
// The small MIDI platform under CoreMIDImodule_3_21: the objects, endpoint
// lists, strings, data objects and asynchronous system-exclusive send that
// the module wraps. Sources and destinations are the MIDI ports of the ALSA
// sequencer (through RtMidi) and of the JACK server (through libjack), in a
// stable order; a system without its server contributes nothing.
//
// A JACK server may end at any time: the layer then forgets every client it
// had there and never calls into it again; the server's ports count as gone
// until a rescan finds it back.
//
// Every object is named by a 32-bit reference, 0 meaning none. Statuses are
// 0 for success and one of the negative numbers below otherwise.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace midiPlatform {

using OSStatus = int32_t;
using MIDIObjectRef = int32_t;
using MIDIClientRef = int32_t;
using MIDIPortRef = int32_t;
using MIDIEndpointRef = int32_t;
using MIDIEntityRef = int32_t;
using MIDIDeviceRef = int32_t;
using CFStringRef = int32_t;
using CFDataRef = int32_t;
using CFTypeRef = int32_t;
using MIDITimeStamp = uint64_t;

enum : OSStatus {
    noErr = 0,
    statusBadParameter = -20001,
    statusInvalidClient = -20002,
    statusInvalidPort = -20003,
    statusWrongEndpointType = -20004,
    statusUnknownEndpoint = -20005,
    statusUnknownProperty = -20006,
    statusObjectNotFound = -20007,
    statusDriverRefused = -20008,
    // The server that held the client, port or endpoint has gone, or could
    // not be reached.
    statusNoServer = -20009,
};

enum MIDIObjectType : int32_t {
    objectTypeOther = -1,
    objectTypeDevice = 0,
    objectTypeEntity = 1,
    objectTypeSource = 2,
    objectTypeDestination = 3,
    objectTypeExternalDevice = 0x10,
    objectTypeExternalEntity = 0x11,
    objectTypeExternalSource = 0x12,
    objectTypeExternalDestination = 0x13,
};

// One packed image of received packets: a 32-bit packet count, then per
// packet its 64-bit time stamp, 16-bit length and data bytes, no padding,
// all little-endian. The readers walk it within size(), whatever the count.
class MIDIPacketList {
public:
    MIDIPacketList();
    void clear();
    // Appends data as packets of at most 65535 bytes each.
    void add(MIDITimeStamp timeStamp, const uint8_t* data, size_t length);
    // Raw image, for readers and for tests that need a malformed list.
    const std::vector<uint8_t>& bytes() const { return image_; }
    std::vector<uint8_t>& bytes() { return image_; }

private:
    std::vector<uint8_t> image_;
};

struct MIDINotification {
    int32_t messageID;  // 1: the MIDI set-up has changed
    int32_t messageSize;
};

struct MIDISysexSendRequest;
using MIDINotifyProc = void (*)(const MIDINotification* message, int32_t refCon);
using MIDIReadProc = void (*)(const MIDIPacketList* list, int32_t readProcRefCon,
                              int32_t srcConnRefCon);
using MIDICompletionProc = void (*)(MIDISysexSendRequest* request);

// The bytes stay the caller's until completionProc has been called for the
// request; complete is set just before that call.
struct MIDISysexSendRequest {
    MIDIEndpointRef destination = 0;
    const uint8_t* data = nullptr;
    uint32_t bytesToSend = 0;
    std::atomic<bool> complete{false};
    uint8_t reserved[3] = {0, 0, 0};
    MIDICompletionProc completionProc = nullptr;
    int32_t completionRefCon = 0;
};

// ---- clients, ports, endpoints -------------------------------------------
OSStatus MIDIClientCreate(CFStringRef name, MIDINotifyProc notifyProc, int32_t notifyRefCon,
                          MIDIClientRef* outClient);
OSStatus MIDIClientDispose(MIDIClientRef client);
// What a client was created with; for looking at a client from outside.
OSStatus MIDIClientGetNotifyProc(MIDIClientRef client, MIDINotifyProc* proc, int32_t* refCon);
OSStatus MIDIRestart();
int32_t MIDIGetNumberOfSources();
MIDIEndpointRef MIDIGetSource(int32_t index);
int32_t MIDIGetNumberOfDestinations();
MIDIEndpointRef MIDIGetDestination(int32_t index);
OSStatus MIDIInputPortCreate(MIDIClientRef client, CFStringRef name, MIDIReadProc readProc,
                             int32_t refCon, MIDIPortRef* outPort);
OSStatus MIDIOutputPortCreate(MIDIClientRef client, CFStringRef name, MIDIPortRef* outPort);
// Connects and checks that the connection stands (once more when it does not).
OSStatus MIDIPortConnectSource(MIDIPortRef port, MIDIEndpointRef source, int32_t connRefCon);
// Opens the output port's way to a destination now, checked as a source's
// connection is, rather than at the first send to it.
OSStatus MIDIPortConnectDestination(MIDIPortRef port, MIDIEndpointRef destination);
// noErr while the input port's way from the source stands. A source that
// went and came back under its name is connected again, as a destination is
// at a send; statusUnknownEndpoint while it is away. It asks a JACK server
// nothing unless the source must be connected again, so that polling it
// never waits on a server that has stopped.
OSStatus MIDIPortCheckSource(MIDIPortRef port, MIDIEndpointRef source);
// Refused (non-zero) when the destination or the server it lives on has gone.
OSStatus MIDISendSysex(MIDISysexSendRequest* request);
// noErr when the last rescan of the endpoint lists reached every MIDI server
// it asked; statusNoServer when one could not be reached.
OSStatus MIDIGetScanStatus();

// ---- objects and properties ----------------------------------------------
OSStatus MIDIEndpointGetEntity(MIDIEndpointRef endpoint, MIDIEntityRef* outEntity);
OSStatus MIDIEntityGetDevice(MIDIEntityRef entity, MIDIDeviceRef* outDevice);
OSStatus MIDIObjectFindByUniqueID(int32_t uniqueID, MIDIObjectRef* outObject,
                                  MIDIObjectType* outType);
// The returned string or data object belongs to the caller (CFRelease).
OSStatus MIDIObjectGetStringProperty(MIDIObjectRef object, CFStringRef key, CFStringRef* outValue);
OSStatus MIDIObjectGetDataProperty(MIDIObjectRef object, CFStringRef key, CFDataRef* outValue);
OSStatus MIDIObjectGetIntegerProperty(MIDIObjectRef object, CFStringRef key, int32_t* outValue);
OSStatus MIDIObjectSetDataProperty(MIDIObjectRef object, CFStringRef key, CFDataRef value);
// An external device, with entities each owning one endpoint that no list
// shows; for describing what is cabled to a port.
OSStatus MIDIExternalDeviceCreate(CFStringRef name, MIDIDeviceRef* outDevice);
OSStatus MIDIDeviceAddEntity(MIDIDeviceRef device, CFStringRef name, MIDIEntityRef* outEntity,
                             MIDIEndpointRef* outEndpoint);

// ---- strings and data ------------------------------------------------------
enum CFStringEncoding : uint32_t { kCFStringEncodingUTF8 = 0x08000100 };
// 0 when the bytes are not valid in the encoding.
CFStringRef CFStringCreateWithCString(const char* text, CFStringEncoding encoding);
int32_t CFStringGetLength(CFStringRef string);  // in 16-bit units
int32_t CFStringGetMaximumSizeForEncoding(int32_t length, CFStringEncoding encoding);
bool CFStringGetCString(CFStringRef string, char* buffer, int32_t bufferSize,
                        CFStringEncoding encoding);
CFDataRef CFDataCreate(const uint8_t* bytes, int32_t length);
int32_t CFDataGetLength(CFDataRef data);
// Copies length bytes from location; a range outside the data copies nothing.
void CFDataGetBytes(CFDataRef data, int32_t location, int32_t length, uint8_t* buffer);
CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);

// Sends still waiting for the sender thread, for tests and shutdown.
void MIDIFlushSends();

// For tests: the next `count` attempts of that kind fail, as they may while
// other servers start and stop on the machine. A send fails as one to a
// server that cannot be reached (statusNoServer), and nothing is sent. A
// server request is the one that tells whether a JACK server still answers.
enum class InjectedFailure { ClientOpen, Connect, Send, ServerRequest };
void MIDIInjectFailures(InjectedFailure what, int count);

}  // namespace midiPlatform

#pragma once
// The only way from the editor to MIDI: client, ports, endpoint lists,
// strings and data objects, the asynchronous system-exclusive send, and the
// receive ring that the read procedure fills on the MIDI thread.
//
// References are 32-bit values, 0 meaning none. Every CM_ operation returns
// a status: 0 for success, the platform's own (negative) or one of ours.

#include "midi/midi_platform.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace CoreMIDImodule_3_21 {

// ---- our own statuses -------------------------------------------------------
inline constexpr int32_t kNoDataObject = 1001;
inline constexpr int32_t kNoPlatformString = 1002;
inline constexpr int32_t kNoWholeID = 1004;
inline constexpr int32_t kConnRefConRange = 1010;
inline constexpr int32_t kPortIndexRange = 1011;
inline constexpr int32_t kNoBytes = 1020;
inline constexpr int32_t kBadBufferSize = 1060;
inline constexpr int32_t kBadRingType = 1061;
inline constexpr int32_t kBadIndexSize = 1062;

using midiPlatform::MIDIPacketList;
using midiPlatform::MIDINotification;
using midiPlatform::MIDISysexSendRequest;

// ---- receive ring -------------------------------------------------------------
// MIDIEvent[k][p] is the byte at position p of ring k. Only ring 0 is used.
inline std::vector<std::vector<int32_t>> MIDIEvent(1, std::vector<int32_t>(2048, 0));
inline std::vector<std::vector<uint64_t>> MIDITimeStamp(1, std::vector<uint64_t>(2048, 0));
inline std::vector<int32_t> WriteIndex(16, 0);
inline std::vector<int32_t> ReadIndex(16, 0);
inline int32_t BufferSize = 2047;
inline int32_t IndexSize = 0;
// Marks of the exclusion between the read procedure and the receive poll.
inline std::atomic<bool> Busy{false};
inline std::atomic<bool> ShortBreak{false};
// Bytes the read procedure dropped because their ring was full.
inline std::atomic<int64_t> DroppedBytes{0};
// MIDIGap[k][p] is 1 when bytes were dropped just before the byte at
// position p of ring k: the framing never joins bytes across such a gap.
inline std::vector<std::vector<uint8_t>> MIDIGap(1, std::vector<uint8_t>(2048, 0));
// Per ring: bytes were dropped since the last one stored, so the next one
// stored follows a gap.
inline std::vector<uint8_t> GapPending(16, 0);

// The further rings that ring types 1 to 3 size; nothing fills or reads them.
inline std::vector<std::vector<int32_t>> SecondEvent(1, std::vector<int32_t>(1, 0));
inline std::vector<int32_t> SecondWriteIndex(16, 0);
inline std::vector<int32_t> SecondReadIndex(16, 0);
inline std::vector<MIDINotification> NotificationRing(1, MIDINotification{0, 0});
inline std::vector<int32_t> SendRequestRing(1024, 0);

// The receive poll's hold on the ring, for one whole poll. The read
// procedure cannot append while it lives; released on every way out.
class ShortBreakLock {
public:
    ShortBreakLock();
    ~ShortBreakLock();
    ShortBreakLock(const ShortBreakLock&) = delete;
    ShortBreakLock& operator=(const ShortBreakLock&) = delete;
};

int32_t CM_CoreMIDImoduleInit(int32_t ringType, int32_t indexSize, int32_t bufferSize);
void CM_MIDIReadProc(const MIDIPacketList* list, int32_t readProcRefCon, int32_t srcConnRefCon);
int32_t CM_MIDIEventsNumber(int32_t k);
int32_t CM_MIDIEvent(int32_t k, int32_t p);
// True when bytes were lost just before the byte at position p of ring k.
bool CM_MIDIGapBefore(int32_t k, int32_t p);
int32_t CM_IncrementReadIndex(int32_t k, int32_t s);

// ---- send state -----------------------------------------------------------------
// The current send's bytes and record; earlier sends stay alive beside them
// until their completion calls.
inline std::shared_ptr<std::vector<uint8_t>> MIDISysexData;
inline uint8_t* MIDISysexDataPtr = nullptr;
inline std::shared_ptr<MIDISysexSendRequest> privateMIDISysexSendRequest;
inline MIDISysexSendRequest* MIDISysexSendRequestPtr = nullptr;
// Sends handed to the platform whose completion call has not come yet.
int32_t pendingSendCount();

// ---- client and ports -------------------------------------------------------------
int32_t CM_MIDIClientCreate(const std::string& name, int32_t refCon, int32_t& client);
int32_t CM_MIDIClientDispose(int32_t client);
int32_t CM_MIDIRestart();
int32_t CM_MIDIInputPortCreate(int32_t client, const std::string& name, int32_t portIndex,
                               int32_t& port);
int32_t CM_MIDIOutputPortCreate(int32_t client, const std::string& name, int32_t& port);
int32_t CM_MIDIPortConnectSource(int32_t inputPort, int32_t source, int32_t connRefCon);
// Opens the output port's way to the destination now and checks it.
int32_t CM_MIDIPortConnectDestination(int32_t outputPort, int32_t destination);
// Checks the input port's way from the source, connecting a source that
// came back under its name again; 0 while it stands.
int32_t CM_MIDIPortCheckSource(int32_t inputPort, int32_t source);

// ---- endpoints and objects --------------------------------------------------------
int32_t CM_MIDIGetNumberOfSources();
int32_t CM_MIDIGetSource(int32_t index);
int32_t CM_MIDIGetNumberOfDestinations();
int32_t CM_MIDIGetDestination(int32_t index);
// 0 when the last rescan reached every MIDI server it asked.
int32_t CM_MIDIGetScanStatus();
int32_t CM_MIDIEndpointGetEntity(int32_t endpoint, int32_t& entity);
int32_t CM_MIDIEntityGetDevice(int32_t entity, int32_t& device);
int32_t CM_MIDIObjectFindByUniqueID(int32_t uniqueID, int32_t& object, int32_t& objectType);

// ---- properties ---------------------------------------------------------------------
int32_t CM_MIDIObjectGetStringProperty(int32_t object, const std::string& key, std::string& value);
int32_t CM_MIDIObjectGetDataProperty(int32_t object, const std::string& key, int32_t& data);
int32_t CM_GetListOfDevicesWithUniqueID(int32_t data, std::vector<int32_t>& ids);

// ---- strings --------------------------------------------------------------------------
int32_t CM_GetCFStringRef(const std::string& text);
std::string CM_ConvertCFString(int32_t string);
void CM_CFRelease(int32_t reference);

// ---- send ---------------------------------------------------------------------------------
int32_t CM_SendSysExHex(int32_t destination, const std::string& hexText, int32_t refCon);
std::string HexToDecimal(const std::string& text);
int32_t CM_MIDISendSysex(MIDISysexSendRequest* request);
uint8_t* Address(const std::shared_ptr<std::vector<uint8_t>>& block);

// ---- procedures the platform calls ---------------------------------------------------
void CM_MIDINotifyProc(const MIDINotification* message, int32_t refCon);
void CM_completionProc(MIDISysexSendRequest* request);

}  // namespace CoreMIDImodule_3_21

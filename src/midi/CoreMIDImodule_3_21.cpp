/*
 * Wraps the platform MIDI calls as CM_ operations that return a status, and keeps the receive ring
 * that the read procedure fills and the receive poll drains. One mutex guards the ring. The read
 * procedure takes it directly. The reading operations take it through underRing, which skips the
 * lock when the calling thread already holds it through a ShortBreakLock. Strings cross to the
 * platform as references that are created, used and then released. A system-exclusive send turns
 * hex text into bytes and parks the bytes and the request in a pending map until the completion
 * procedure removes them.
 */
#include "midi/CoreMIDImodule_3_21.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <map>
#include <thread>
#include <utility>

namespace CoreMIDImodule_3_21 {

namespace mp = midiPlatform;

namespace {

// This one mutex guards every ring vector and index; the read procedure locks it directly and
// every reading operation locks it through underRing.
std::mutex& ringMutex()
{
    // Never destroyed: a read procedure may still run while the process ends.
    static auto* m = new std::mutex;
    return *m;
}

// The thread that holds the ring for a poll; the reading operations it
// calls must not try to take the lock a second time.
std::atomic<std::thread::id>& pollOwner()
{
    // A default-constructed id matches no thread, so while no poll is running underRing always
    // locks.
    static std::atomic<std::thread::id> owner{};
    return owner;
}

// std::mutex is not recursive, and locking it twice from one thread is undefined; the poll thread
// already holds it from ShortBreakLock, so it runs f bare, while any other thread waits on the
// lock.
template <class F>
auto underRing(F f)
{
    if (pollOwner().load() == std::this_thread::get_id())
        return f();
    std::lock_guard<std::mutex> lock(ringMutex());
    return f();
}

// k must lie within IndexSize and within every per-ring vector, and these can differ: with the
// header defaults MIDIEvent has 1 ring but WriteIndex has 16, so k = 3 fails here even though
// IndexSize alone might allow it.
bool validRing(int32_t k)
{
    return k >= 0 && k <= IndexSize && static_cast<size_t>(k) < WriteIndex.size() &&
           static_cast<size_t>(k) < ReadIndex.size() && static_cast<size_t>(k) < MIDIEvent.size() &&
           static_cast<size_t>(k) < MIDIGap.size() && static_cast<size_t>(k) < GapPending.size();
}

// Both indices point at the last slot touched, and the ring has BufferSize+1 slots; e.g.
// BufferSize 2047, r = 2040, w = 5 gives 2047-2040+5+1 = 13 (slots 2041..2047 and 0..5).
// Precondition: validRing(k).
int32_t unread(int32_t k)
{
    const int32_t r = ReadIndex[static_cast<size_t>(k)];
    const int32_t w = WriteIndex[static_cast<size_t>(k)];
    return r <= w ? w - r : BufferSize - r + w + 1;
}

bool allowedMask(int32_t size)
{
    // Sizes of the form 2^n-1 (or 0, one slot) let "& BufferSize" wrap an index: 2047 gives 2048
    // slots and 2048 & 2047 = 0.
    static const int32_t masks[] = {0, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767};
    return std::find(std::begin(masks), std::end(masks), size) != std::end(masks);
}

// Little-endian: the byte at the highest offset ends up most significant, so bytes 34 12 give
// 0x1234. There is no bounds check; callers check first.
uint64_t readLE(const std::vector<uint8_t>& image, size_t offset, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | image[offset + static_cast<size_t>(i)];
    return v;
}

// Keyed by the raw pointer the platform hands back to CM_completionProc; the two shared owners
// keep the byte buffer that request->data points into, and the request itself, alive until then.
struct PendingSends {
    std::mutex mutex;
    std::map<MIDISysexSendRequest*, std::pair<std::shared_ptr<std::vector<uint8_t>>,
                                              std::shared_ptr<MIDISysexSendRequest>>>
        sends;
};

PendingSends& pending()
{
    // Never destroyed: the sender thread may still complete a send while
    // the process ends.
    static PendingSends* p = new PendingSends;
    return *p;
}

// ASCII only; bytes of multi-byte UTF-8 characters are left as they are.
std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Splits at every single space, so "a  b" gives "a", "", "b" and "a " gives "a", ""; empty text
// gives no fields at all.
std::vector<std::string> splitBlanks(const std::string& text)
{
    std::vector<std::string> fields;
    if (text.empty())
        return fields;
    size_t start = 0;
    for (;;) {
        const size_t blank = text.find(' ', start);
        if (blank == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
}

}  // namespace

// ---- receive ring -------------------------------------------------------------

ShortBreakLock::ShortBreakLock()
{
    // The lock comes first, then the owner is recorded, so the poll's own underRing calls after
    // this point skip locking.
    ringMutex().lock();
    pollOwner().store(std::this_thread::get_id());
    ShortBreak.store(true);
}

ShortBreakLock::~ShortBreakLock()
{
    ShortBreak.store(false);
    // The owner is cleared before the unlock, so once the mutex is free no underRing call skips
    // the lock.
    pollOwner().store(std::thread::id{});
    ringMutex().unlock();
}

// Checks run in this order: buffer size, then ring type, then index size, and index size only for
// types 0 and 1. Types 2 and 3 ignore indexSize, and only type 0 changes BufferSize and IndexSize.
// E.g. (0, 0, 2047) gives one ring of 2048 slots, empty.
int32_t CM_CoreMIDImoduleInit(int32_t ringType, int32_t indexSize, int32_t bufferSize)
{
    if (!allowedMask(bufferSize))
        return kBadBufferSize;
    if (ringType < 0 || ringType > 3)
        return kBadRingType;
    if ((ringType == 0 || ringType == 1) && (indexSize < 0 || indexSize > 15))
        return kBadIndexSize;
    // Runs under the ring lock because the read procedure may be appending while the vectors are
    // replaced.
    return underRing([&]() -> int32_t {
        const size_t rings = static_cast<size_t>(indexSize) + 1;
        const size_t slotCount = static_cast<size_t>(bufferSize) + 1;
        switch (ringType) {
        case 0:
            MIDIEvent.assign(rings, std::vector<int32_t>(slotCount, 0));
            MIDITimeStamp.assign(rings, std::vector<uint64_t>(slotCount, 0));
            MIDIGap.assign(rings, std::vector<uint8_t>(slotCount, 0));
            GapPending.assign(rings, 0);
            // Starting both at -1 makes unread() 0, and the first byte lands at (-1+1) &
            // BufferSize = 0.
            WriteIndex.assign(rings, -1);
            ReadIndex.assign(rings, -1);
            BufferSize = bufferSize;
            IndexSize = indexSize;
            break;
        case 1:
            SecondEvent.assign(rings, std::vector<int32_t>(slotCount, 0));
            SecondWriteIndex.assign(rings, -1);
            SecondReadIndex.assign(rings, -1);
            break;
        case 2:
            NotificationRing.assign(slotCount, MIDINotification{0, 0});
            break;
        default:
            SendRequestRing.assign(slotCount, 0);
            break;
        }
        return 0;
    });
}

// Decodes the list's byte image as a 4-byte count, then for each packet an 8-byte stamp, a 2-byte
// length and its data; each data byte is stored in one ring slot with that stamp.
void CM_MIDIReadProc(const MIDIPacketList* list, int32_t readProcRefCon, int32_t srcConnRefCon)
{
    if (!list)
        return;
    // Waits here while a poll holds ShortBreakLock, so no byte is appended during framing.
    std::lock_guard<std::mutex> lock(ringMutex());
    struct BusyMark {
        // Busy stays set for the whole call, early returns included, because the destructor clears
        // it.
        BusyMark() { Busy.store(true); }
        ~BusyMark() { Busy.store(false); }
    } mark;

    // Input ports pass portIndex+16, so bit 0x10 is set and the low nibble picks the ring: port 2
    // gives 18 = 0x12, ring 2. Without those bits the source connection's refCon is the ring.
    const int32_t k = (readProcRefCon & 0x30) ? (readProcRefCon & 0x0F) : srcConnRefCon;
    if (!validRing(k))
        return;
    const size_t ring = static_cast<size_t>(k);
    const std::vector<uint8_t>& image = list->bytes();
    // With fewer than 4 bytes there is no packet count to read.
    if (image.size() < 4)
        return;
    const uint64_t count = readLE(image, 0, 4);
    size_t offset = 4;
    for (uint64_t i = 0; i < count; ++i) {
        // A truncated packet header ends the whole list; earlier packets stay stored.
        if (offset + 10 > image.size())
            return;
        const uint64_t stamp = readLE(image, offset, 8);
        const size_t length = static_cast<size_t>(readLE(image, offset + 8, 2));
        offset += 10;
        // A packet claiming more bytes than the image holds stores what is there; the check after
        // the loop then stops the list.
        const size_t available = std::min(length, image.size() - offset);
        for (size_t j = 0; j < available; ++j) {
            // Unread bytes are never overwritten: a full ring drops the new
            // byte, and the next byte stored carries the gap.
            if (unread(k) >= BufferSize) {
                // unread() cannot exceed BufferSize, so this is the full state; dropping here
                // leaves the reader's unread bytes intact.
                DroppedBytes.fetch_add(1);
                GapPending[ring] = 1;
                continue;
            }
            // Wraps through the mask: with BufferSize 2047, w = 2047 becomes 2048 & 2047 = 0.
            const int32_t w = (WriteIndex[ring] + 1) & BufferSize;
            WriteIndex[ring] = w;
            MIDIEvent[ring][static_cast<size_t>(w)] = image[offset + j];
            MIDITimeStamp[ring][static_cast<size_t>(w)] = stamp;
            // The pending gap moves onto the first byte stored after the drop, then is cleared so
            // later bytes carry none.
            MIDIGap[ring][static_cast<size_t>(w)] = GapPending[ring];
            GapPending[ring] = 0;
        }
        if (available < length)
            return;
        offset += length;
    }
}

int32_t CM_MIDIEventsNumber(int32_t k)
{
    // An invalid ring reads as empty rather than failing.
    return underRing([&]() -> int32_t { return validRing(k) ? unread(k) : 0; });
}

int32_t CM_MIDIEvent(int32_t k, int32_t p)
{
    return underRing([&]() -> int32_t {
        if (!validRing(k))
            return 0;
        // p is masked, so any position wraps: with BufferSize 2047, p = 2048 reads slot 0 and p =
        // -1 reads slot 2047.
        return MIDIEvent[static_cast<size_t>(k)][static_cast<size_t>(p & BufferSize)];
    });
}

bool CM_MIDIGapBefore(int32_t k, int32_t p)
{
    return underRing([&]() -> bool {
        if (!validRing(k))
            return false;
        return MIDIGap[static_cast<size_t>(k)][static_cast<size_t>(p & BufferSize)] != 0;
    });
}

int32_t CM_IncrementReadIndex(int32_t k, int32_t s)
{
    return underRing([&]() -> int32_t {
        if (!validRing(k))
            return 0;
        // The sum is taken in 64 bits so ReadIndex + s cannot overflow before the mask. E.g. from
        // -1 with s = 1 it gives 0, the first unread slot, and a negative s moves back.
        const int64_t moved = static_cast<int64_t>(ReadIndex[static_cast<size_t>(k)]) + s;
        const int32_t r = static_cast<int32_t>(moved & BufferSize);
        ReadIndex[static_cast<size_t>(k)] = r;
        return r;
    });
}

// ---- client and ports -------------------------------------------------------------

int32_t CM_MIDIClientCreate(const std::string& name, int32_t refCon, int32_t& client)
{
    // Empties every ring before the client exists, so bytes left from an earlier client are never
    // read as new. Each write is bounded by that vector's own size.
    underRing([]() {
        for (int32_t k = 0; k <= IndexSize; ++k) {
            if (static_cast<size_t>(k) < ReadIndex.size())
                ReadIndex[static_cast<size_t>(k)] = -1;
            if (static_cast<size_t>(k) < WriteIndex.size())
                WriteIndex[static_cast<size_t>(k)] = -1;
            if (static_cast<size_t>(k) < GapPending.size())
                GapPending[static_cast<size_t>(k)] = 0;
        }
        return 0;
    });
    const int32_t nameRef = CM_GetCFStringRef(name);
    if (!nameRef)
        return kNoPlatformString;
    // The notify procedure is installed only for a nonzero refCon.
    const int32_t status = mp::MIDIClientCreate(nameRef, refCon != 0 ? CM_MIDINotifyProc : nullptr,
                                                refCon, &client);
    // The name reference is released whatever the status.
    CM_CFRelease(nameRef);
    return status;
}

int32_t CM_MIDIClientDispose(int32_t client)
{
    return mp::MIDIClientDispose(client);
}

int32_t CM_MIDIRestart()
{
    return mp::MIDIRestart();
}

int32_t CM_MIDIInputPortCreate(int32_t client, const std::string& name, int32_t portIndex,
                               int32_t& port)
{
    // Limited to 0..15 so that portIndex+16 stays within 16..31 and its low nibble names the ring.
    if (portIndex < 0 || portIndex > 15)
        return kPortIndexRange;
    const int32_t nameRef = CM_GetCFStringRef(name);
    const int32_t status =
        mp::MIDIInputPortCreate(client, nameRef, CM_MIDIReadProc, portIndex + 16, &port);
    CM_CFRelease(nameRef);
    return status;
}

int32_t CM_MIDIOutputPortCreate(int32_t client, const std::string& name, int32_t& port)
{
    const int32_t nameRef = CM_GetCFStringRef(name);
    if (!nameRef)
        return kNoPlatformString;
    const int32_t status = mp::MIDIOutputPortCreate(client, nameRef, &port);
    CM_CFRelease(nameRef);
    return status;
}

int32_t CM_MIDIPortConnectSource(int32_t inputPort, int32_t source, int32_t connRefCon)
{
    // 0..15 because the read procedure uses this value as the ring number when the port's refCon
    // lacks the 0x30 bits.
    if (connRefCon < 0 || connRefCon > 15)
        return kConnRefConRange;
    return mp::MIDIPortConnectSource(inputPort, source, connRefCon);
}

int32_t CM_MIDIPortConnectDestination(int32_t outputPort, int32_t destination)
{
    return mp::MIDIPortConnectDestination(outputPort, destination);
}

int32_t CM_MIDIPortCheckSource(int32_t inputPort, int32_t source)
{
    return mp::MIDIPortCheckSource(inputPort, source);
}

// ---- endpoints and objects --------------------------------------------------------

int32_t CM_MIDIGetNumberOfSources() { return mp::MIDIGetNumberOfSources(); }
int32_t CM_MIDIGetSource(int32_t index) { return mp::MIDIGetSource(index); }
int32_t CM_MIDIGetNumberOfDestinations() { return mp::MIDIGetNumberOfDestinations(); }
int32_t CM_MIDIGetDestination(int32_t index) { return mp::MIDIGetDestination(index); }
int32_t CM_MIDIGetScanStatus() { return mp::MIDIGetScanStatus(); }

int32_t CM_MIDIEndpointGetEntity(int32_t endpoint, int32_t& entity)
{
    return mp::MIDIEndpointGetEntity(endpoint, &entity);
}

int32_t CM_MIDIEntityGetDevice(int32_t entity, int32_t& device)
{
    return mp::MIDIEntityGetDevice(entity, &device);
}

int32_t CM_MIDIObjectFindByUniqueID(int32_t uniqueID, int32_t& object, int32_t& objectType)
{
    // objectType receives objectTypeOther if the call leaves type untouched.
    mp::MIDIObjectType type = mp::objectTypeOther;
    const int32_t status = mp::MIDIObjectFindByUniqueID(uniqueID, &object, &type);
    objectType = type;
    return status;
}

// ---- properties ---------------------------------------------------------------------

int32_t CM_MIDIObjectGetStringProperty(int32_t object, const std::string& key, std::string& value)
{
    const int32_t keyRef = CM_GetCFStringRef(key);
    int32_t string = 0;
    const int32_t status = mp::MIDIObjectGetStringProperty(object, keyRef, &string);
    CM_CFRelease(keyRef);
    // On failure value is cleared, so a caller never keeps text from an earlier call.
    if (status == 0) {
        value = CM_ConvertCFString(string);
        CM_CFRelease(string);
    } else {
        value.clear();
    }
    return status;
}

int32_t CM_MIDIObjectGetDataProperty(int32_t object, const std::string& key, int32_t& data)
{
    const int32_t keyRef = CM_GetCFStringRef(key);
    const int32_t status = mp::MIDIObjectGetDataProperty(object, keyRef, &data);
    CM_CFRelease(keyRef);
    return status;
}

// Reads the data as 4-byte big-endian IDs: bytes 00 00 01 02 give 258. A length of 10 gives n = 2,
// and the last 2 bytes are ignored. IDs are appended to ids, which is not cleared first.
int32_t CM_GetListOfDevicesWithUniqueID(int32_t data, std::vector<int32_t>& ids)
{
    if (!data)
        return kNoDataObject;
    const int32_t n = mp::CFDataGetLength(data) / 4;
    if (n < 1)
        return kNoWholeID;
    for (int32_t i = 0; i < n; ++i) {
        uint8_t b[4] = {0, 0, 0, 0};
        mp::CFDataGetBytes(data, 4 * i, 4, b);
        const uint32_t v = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                           (uint32_t{b[2]} << 8) | uint32_t{b[3]};
        ids.push_back(static_cast<int32_t>(v));
    }
    return 0;
}

// ---- strings --------------------------------------------------------------------------

int32_t CM_GetCFStringRef(const std::string& text)
{
    // A text with a zero byte inside has no C-string form.
    if (text.find('\0') != std::string::npos)
        return 0;
    return mp::CFStringCreateWithCString(text.c_str(), mp::kCFStringEncodingUTF8);
}

std::string CM_ConvertCFString(int32_t string)
{
    if (!string)
        return std::string();
    const int32_t length = mp::CFStringGetLength(string);
    const int32_t capacity = mp::CFStringGetMaximumSizeForEncoding(length, mp::kCFStringEncodingUTF8);
    if (capacity < 0)
        return std::string();
    // One byte more than the maximum, for the terminating zero.
    std::vector<char> buffer(static_cast<size_t>(capacity) + 1, '\0');
    if (!mp::CFStringGetCString(string, buffer.data(), capacity + 1, mp::kCFStringEncodingUTF8))
        return std::string();
    // The first `length` characters of the buffer; the zero and the unused
    // rest fall away.
    const QString all = QString::fromUtf8(buffer.data(), capacity);
    const QByteArray text = all.left(length).toUtf8();
    return std::string(text.constData(), static_cast<size_t>(text.size()));
}

void CM_CFRelease(int32_t reference)
{
    // 0 means no reference, so there is nothing to release.
    if (reference)
        mp::CFRelease(reference);
}

// ---- send ---------------------------------------------------------------------------------

std::string HexToDecimal(const std::string& text)
{
    // Each field is read as hex up to its first non-hex character: "F0 7e" gives "240 126", "f7x"
    // gives 247, and "zz" or an empty field gives 0.
    std::string result;
    for (const std::string& field : splitBlanks(lower(text))) {
        // Values past 64 bits wrap; the low byte, all that is sent, stays exact.
        uint64_t value = 0;
        for (char c : field) {
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else
                break;
            value = value * 16 + static_cast<uint64_t>(digit);
        }
        result += std::to_string(value);
        result += ' ';
    }
    // Every field adds a trailing blank; only those at the end are removed.
    while (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result;
}

uint8_t* Address(const std::shared_ptr<std::vector<uint8_t>>& block)
{
    // Null for a null or an empty block.
    return block && !block->empty() ? block->data() : nullptr;
}

int32_t CM_SendSysExHex(int32_t destination, const std::string& hexText, int32_t refCon)
{
    // Without trimming, "F0 " would split into "f0" and an empty field, become "240 0", and send
    // an extra 0 byte.
    std::string trimmed = hexText;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    const std::string decimal = HexToDecimal(trimmed);
    // Text that is empty or only blanks has no fields.
    if (decimal.empty())
        return kNoBytes;

    auto data = std::make_shared<std::vector<uint8_t>>();
    for (const std::string& field : splitBlanks(decimal)) {
        uint64_t value = 0;
        for (char c : field)
            value = value * 10 + static_cast<uint64_t>(c - '0');
        // Only the low byte is kept: "1FF" gives 511, which is sent as 0xFF.
        data->push_back(static_cast<uint8_t>(value & 0xFF));
    }
    auto request = std::make_shared<MIDISysexSendRequest>();
    request->destination = destination;
    // The request points into data's buffer; the pending entry keeps that buffer alive until
    // completion.
    request->data = data->data();
    request->bytesToSend = static_cast<uint32_t>(data->size());
    request->complete.store(false);
    request->completionProc = CM_completionProc;
    request->completionRefCon = refCon;

    // These globals hold only the latest send; each earlier send is kept alive by its pending
    // entry.
    MIDISysexData = data;
    MIDISysexDataPtr = Address(data);
    privateMIDISysexSendRequest = request;
    MIDISysexSendRequestPtr = request.get();
    {
        // Registered before the send call, so a completion that arrives at once still finds its
        // entry.
        std::lock_guard<std::mutex> lock(pending().mutex);
        pending().sends[request.get()] = {data, request};
    }
    const int32_t status = CM_MIDISendSysex(request.get());
    if (status != 0) {
        // Refused: the platform will not read the bytes, nor call back.
        std::lock_guard<std::mutex> lock(pending().mutex);
        pending().sends.erase(request.get());
    }
    return status;
}

int32_t CM_MIDISendSysex(MIDISysexSendRequest* request)
{
    return mp::MIDISendSysex(request);
}

int32_t pendingSendCount()
{
    std::lock_guard<std::mutex> lock(pending().mutex);
    return static_cast<int32_t>(pending().sends.size());
}

// ---- procedures the platform calls ---------------------------------------------------

void CM_MIDINotifyProc(const MIDINotification*, int32_t) {}

// An unknown request is ignored. The entry is moved out under the lock, and the shared owners are
// dropped only when done leaves scope, after the lock is released.
void CM_completionProc(MIDISysexSendRequest* request)
{
    // The send is over: its bytes and record may go now.
    std::pair<std::shared_ptr<std::vector<uint8_t>>, std::shared_ptr<MIDISysexSendRequest>> done;
    {
        std::lock_guard<std::mutex> lock(pending().mutex);
        auto it = pending().sends.find(request);
        if (it == pending().sends.end())
            return;
        done = std::move(it->second);
        pending().sends.erase(it);
    }
}

}  // namespace CoreMIDImodule_3_21

// The platform layer's core: the table of objects that references name,
// packet lists, object properties, and strings and data objects.

#include "midi/midi_platform_internal.h"

#include <QStringDecoder>

#include <chrono>
#include <cstring>
#include <utility>

namespace midiPlatform {

MIDIPacketList::MIDIPacketList() { clear(); }

// Resets the image to only the four-byte packet count, set to zero; add needs those first four
// bytes to exist.
void MIDIPacketList::clear()
{
    image_.assign(4, 0);
}

// The length field has 16 bits, so the data is split into chunks of at most 65535 bytes, each its
// own packet with the same time stamp. For example, 70000 bytes give a 65535-byte packet, then a
// 4465-byte one, and the count rises by two. A length of 0 still runs the loop once and appends
// one empty packet.
void MIDIPacketList::add(MIDITimeStamp timeStamp, const uint8_t* data, size_t length)
{
    do {
        const size_t chunk = length < 65535 ? length : 65535;
        uint32_t count = 0;
        // Reads the current count from the header, then stores it back incremented, byte by byte,
        // lowest byte first.
        std::memcpy(&count, image_.data(), 4);
        ++count;
        for (int i = 0; i < 4; ++i)
            image_[i] = static_cast<uint8_t>(count >> (8 * i));
        // Packet header: eight time-stamp bytes, then the two-byte chunk length, both lowest byte
        // first, with no padding between them.
        for (int i = 0; i < 8; ++i)
            image_.push_back(static_cast<uint8_t>(timeStamp >> (8 * i)));
        image_.push_back(static_cast<uint8_t>(chunk & 0xFF));
        image_.push_back(static_cast<uint8_t>(chunk >> 8));
        // An empty chunk contributes only its header.
        if (chunk > 0)
            image_.insert(image_.end(), data, data + chunk);
        data += chunk;
        length -= chunk;
    } while (length > 0);
}

namespace detail {

// The kinds that property lookups and unique-ID searches accept; clients, ports, strings and data
// are turned away.
bool isMidiObject(Kind k)
{
    return k == Kind::Source || k == Kind::Destination || k == Kind::Device ||
           k == Kind::Entity || k == Kind::ExternalEndpoint;
}

std::string utf8(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Nanoseconds from the steady clock, so stamps never go backwards but have no fixed origin.
MIDITimeStamp now()
{
    return static_cast<MIDITimeStamp>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

Platform::Platform()
{
    // Made first, so that its clients outlive every one of ours.
    jack::prepare();
}

Platform::~Platform()
{
    // The loop runs over a copy taken under the lock rather than over clients itself, so it does
    // not depend on what disposeClient does to that vector.
    std::vector<MIDIClientRef> live;
    {
        Lock lock(mutex);
        live = clients;
    }
    for (MIDIClientRef c : live)
        disposeClient(c);
}

// Null for any reference never added or already erased.
Object* Platform::find(int32_t ref)
{
    auto it = objects.find(ref);
    return it == objects.end() ? nullptr : it->second.get();
}

Object* Platform::find(int32_t ref, Kind kind)
{
    Object* o = find(ref);
    return o && o->kind == kind ? o : nullptr;
}

int32_t Platform::add(Kind kind)
{
    // References only count up from 1 and are never handed out twice, so 0 stays free to mean
    // none. Each new object starts with a retain count of 1.
    const int32_t ref = nextRef++;
    auto o = std::make_unique<Object>();
    o->kind = kind;
    objects.emplace(ref, std::move(o));
    return ref;
}

std::string Platform::keyText(CFStringRef key)
{
    // A key that is not a live string object gives empty text rather than an error.
    Object* o = find(key, Kind::String);
    return o ? utf8(o->string) : std::string();
}

CFStringRef Platform::newString(const std::string& text)
{
    // The new string belongs to the caller, who releases it with CFRelease.
    const int32_t ref = add(Kind::String);
    find(ref)->string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return ref;
}

Platform& platform()
{
    // Created on the first call and shared by every entry point; each of them takes its mutex
    // before touching the table.
    static Platform p;
    return p;
}

}  // namespace detail

using namespace detail;

// ---- objects and properties ----------------------------------------------

OSStatus MIDIEndpointGetEntity(MIDIEndpointRef endpoint, MIDIEntityRef* outEntity)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    // The output is cleared before any check, so a failing call leaves 0 rather than a stale
    // reference.
    if (outEntity)
        *outEntity = 0;
    Object* e = p.find(endpoint);
    if (!e)
        return statusObjectNotFound;
    // Only endpoint kinds carry an entity; a device or entity passed here is the wrong type, not a
    // missing object.
    if (e->kind != Kind::Source && e->kind != Kind::Destination &&
        e->kind != Kind::ExternalEndpoint)
        return statusWrongEndpointType;
    // An endpoint with no entity, or whose entity has been erased or is no longer an Entity,
    // reports not found.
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
    // Unique IDs are the references themselves, so finding one is a single table lookup.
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
        // Only ExternalEndpoint can reach here, since isMidiObject has already passed.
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
    // The key is matched by its UTF-8 text, not its reference, so two string objects with equal
    // text find the same property.
    auto it = (o->*table).find(p.keyText(key));
    if (it == (o->*table).end())
        return statusUnknownProperty;
    // make runs only when outValue is non-null, so a null output checks the property without
    // creating an object the caller would have to release.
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
                           // The stored bytes are copied into a new Data object with a retain
                           // count of 1, which the caller owns.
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
    // Only the uniqueID key is known, and it returns the object's own reference, the same value
    // MIDIObjectFindByUniqueID accepts.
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
    // The value must be a live data object and the key a live string; failing either is a bad
    // parameter, not an unknown property.
    if (!v || !p.find(key, Kind::String))
        return statusBadParameter;
    // The bytes are copied, so the caller may release value afterwards; an earlier property under
    // the same key text is replaced.
    o->dataProps[p.keyText(key)] = v->data;
    return noErr;
}

OSStatus MIDIExternalDeviceCreate(CFStringRef name, MIDIDeviceRef* outDevice)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    if (!outDevice)
        return statusBadParameter;
    // The device lives only in the table, not in the source or destination lists.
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
    // Each call adds one entity and one ExternalEndpoint, both named after name and linked
    // endpoint to entity to device, the chain MIDIEndpointGetEntity and MIDIEntityGetDevice walk
    // back.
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
    // A null pointer or any other encoding yields 0 without touching the table.
    if (!text || encoding != kCFStringEncodingUTF8)
        return 0;
    // The whole text is decoded at once; invalid UTF-8 sets hasError, and the call returns before
    // any object is made.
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
    // Each UTF-16 unit needs at most three UTF-8 bytes, so length times 3 bounds the encoded size;
    // the INT32_MAX / 3 limit keeps the product in range. For example, 5 units give 15.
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
    // There must be room for the bytes plus the terminator: a three-byte text needs a bufferSize
    // of 4. A buffer too small is left untouched.
    if (b.size() + 1 > bufferSize)
        return false;
    std::memcpy(buffer, b.constData(), static_cast<size_t>(b.size()));
    buffer[b.size()] = '\0';
    return true;
}

CFDataRef CFDataCreate(const uint8_t* bytes, int32_t length)
{
    // Null bytes are accepted only with length 0, which makes an empty data object.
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
    // Both values are cast to size_t before adding, so the sum cannot overflow int32; a range
    // ending exactly at size() is allowed.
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
    // Only strings and data are counted. Any other reference is returned unchanged, and CFRelease
    // never frees it.
    if (o && (o->kind == Kind::String || o->kind == Kind::Data))
        ++o->retainCount;
    return object;
}

void CFRelease(CFTypeRef object)
{
    Platform& p = platform();
    Lock lock(p.mutex);
    Object* o = p.find(object);
    // Erasing destroys the Object; its reference then finds nothing and is not handed out again.
    if (o && (o->kind == Kind::String || o->kind == Kind::Data) && --o->retainCount <= 0)
        p.objects.erase(object);
}

}  // namespace midiPlatform

// The MIDI wrapper's own checks, strings and data objects.

#include "midi_test_util.h"

#include <gtest/gtest.h>

using namespace CoreMIDImodule_3_21;
using namespace miditest;
namespace mp = midiPlatform;

namespace {

// Wraps the bytes in a platform data object and returns its handle, which the caller releases with
// CM_CFRelease.
int32_t dataObject(const Bytes& b)
{
    return mp::CFDataCreate(b.data(), static_cast<int32_t>(b.size()));
}

}  // namespace

struct IdListCase {
    const char* name;
    Bytes data;
    bool noObject;
    int32_t status;
    std::vector<int32_t> after;  // the list, which held {7} before
};

TEST(GetListOfDevicesWithUniqueID, ReadsWholeBigEndianIDs)
{
    // IDs are read as four-byte big-endian signed values and appended after the 7 already in the
    // list: FF FF FF FE gives -2 and 80 00 00 00 gives INT32_MIN. Bytes after the last whole ID
    // are ignored. Data without a whole ID gives kNoWholeID and handle 0 gives kNoDataObject; both
    // leave the list as it was.
    const IdListCase cases[] = {
        {"two IDs", {0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFE}, false, 0, {7, 5, -2}},
        {"three bytes", {0, 0, 5}, false, kNoWholeID, {7}},
        {"empty", {}, false, kNoWholeID, {7}},
        {"no data object", {}, true, kNoDataObject, {7}},
        {"a part ID after a whole one", {0x12, 0x34, 0x56, 0x78, 0x01}, false, 0, {7, 0x12345678}},
        {"highest and lowest", {0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0}, false, 0,
         {7, INT32_MAX, INT32_MIN}},
    };
    for (const IdListCase& c : cases) {
        std::vector<int32_t> ids{7};
        const int32_t data = c.noObject ? 0 : dataObject(c.data);
        EXPECT_EQ(CM_GetListOfDevicesWithUniqueID(data, ids), c.status) << c.name;
        EXPECT_EQ(ids, c.after) << c.name;
        // In the no-object case this releases handle 0, which is accepted.
        CM_CFRelease(data);
    }
}

TEST(PlatformStrings, RoundTripThroughPlatformStrings)
{
    // Each text, including the empty one and characters outside ASCII, gets a non-zero handle and
    // comes back byte for byte.
    for (const std::string text : {"MIDI_Control", "", "Zürich ♫ organ", "a:b c-01", "𝄞 clef"}) {
        const int32_t s = CM_GetCFStringRef(text);
        ASSERT_NE(s, 0) << text;
        EXPECT_EQ(CM_ConvertCFString(s), text);
        CM_CFRelease(s);
    }
    // Handle 0 converts to the empty text, and releasing it does nothing harmful.
    EXPECT_EQ(CM_ConvertCFString(0), "");
    CM_CFRelease(0);
}

TEST(PlatformStrings, TextsWithoutAStringFormGiveNone)
{
    // Text that is not valid UTF-8 or holds a NUL byte gets no handle. Client creation with such a
    // name fails with kNoPlatformString and leaves the client at 0.
    EXPECT_EQ(CM_GetCFStringRef("\xFF\xFE"), 0);
    EXPECT_EQ(CM_GetCFStringRef(std::string("a\0b", 3)), 0);
    int32_t client = 0;
    EXPECT_EQ(CM_MIDIClientCreate("\xC3", 12345, client), kNoPlatformString);
    EXPECT_EQ(client, 0);
}

TEST(PlatformStrings, AReleasedStringIsGone)
{
    const int32_t s = CM_GetCFStringRef("abc");
    // Retaining returns the same handle and adds a reference. The first release therefore keeps
    // the string, and after the second it reads as empty.
    EXPECT_EQ(mp::CFRetain(s), s);
    CM_CFRelease(s);
    EXPECT_EQ(CM_ConvertCFString(s), "abc");
    CM_CFRelease(s);
    EXPECT_EQ(CM_ConvertCFString(s), "");
}

TEST(Wrapper, PortIndexAndConnectionConstantRanges)
{
    int32_t client = 0;
    ASSERT_EQ(CM_MIDIClientCreate("MIDI_Control", 0, client), 0);
    int32_t port = 0;
    // Port indexes run from 0 to 15. An index of 16 or -1 gives kPortIndexRange and leaves the
    // port at 0.
    EXPECT_EQ(CM_MIDIInputPortCreate(client, "New Input Port", 16, port), kPortIndexRange);
    EXPECT_EQ(port, 0);
    EXPECT_EQ(CM_MIDIInputPortCreate(client, "New Input Port", -1, port), kPortIndexRange);
    EXPECT_EQ(CM_MIDIInputPortCreate(client, "New Input Port", 15, port), 0);
    EXPECT_NE(port, 0);
    // A name with no string form is passed on as none.
    int32_t unnamed = 0;
    EXPECT_EQ(CM_MIDIInputPortCreate(client, "\xFF", 0, unnamed), 0);
    // The connection constant must also lie between 0 and 15, and this is checked before the
    // source is looked up.
    EXPECT_EQ(CM_MIDIPortConnectSource(port, 0, -1), kConnRefConRange);
    EXPECT_EQ(CM_MIDIPortConnectSource(port, 0, 16), kConnRefConRange);
    EXPECT_NE(CM_MIDIPortConnectSource(port, 0, 0), 0);  // no such source
    int32_t out = 0;
    // Unlike an input port, an output port whose name has no string form is refused.
    EXPECT_EQ(CM_MIDIOutputPortCreate(client, "\xFF", out), kNoPlatformString);
    EXPECT_EQ(CM_MIDIOutputPortCreate(client, "New Output Port", out), 0);
    EXPECT_EQ(CM_MIDIClientDispose(client), 0);
}

TEST(Wrapper, TheNotificationProcedureIsRegisteredOnlyForANonZeroConstant)
{
    int32_t quiet = 0;
    int32_t told = 0;
    ASSERT_EQ(CM_MIDIClientCreate("MIDI_Control", 0, quiet), 0);
    ASSERT_EQ(CM_MIDIClientCreate("MIDI_Control", 12345, told), 0);
    mp::MIDINotifyProc proc = nullptr;
    int32_t refCon = -1;
    // Constant 0 registers no notification procedure, while 12345 registers CM_MIDINotifyProc with
    // 12345 as its constant.
    ASSERT_EQ(mp::MIDIClientGetNotifyProc(quiet, &proc, &refCon), 0);
    EXPECT_EQ(proc, nullptr);
    ASSERT_EQ(mp::MIDIClientGetNotifyProc(told, &proc, &refCon), 0);
    EXPECT_EQ(proc, &CM_MIDINotifyProc);
    EXPECT_EQ(refCon, 12345);
    EXPECT_EQ(CM_MIDIRestart(), 0);  // notifies; records nothing
    CM_MIDIClientDispose(quiet);
    CM_MIDIClientDispose(told);
}

TEST(Wrapper, ClientCreationEmptiesTheRing)
{
    openRing();
    arrive({0xF0, 0x01, 0xF7});
    int32_t client = 0;
    ASSERT_EQ(CM_MIDIClientCreate("MIDI_Control", 12345, client), 0);
    // Creating a client resets both indices to -1, which discards the three unread bytes.
    EXPECT_EQ(WriteIndex[0], -1);
    EXPECT_EQ(ReadIndex[0], -1);
    EXPECT_EQ(CM_MIDIEventsNumber(0), 0);
    CM_MIDIClientDispose(client);
}

TEST(Wrapper, ADisposedClientIsGone)
{
    int32_t client = 0;
    ASSERT_EQ(CM_MIDIClientCreate("MIDI_Control", 12345, client), 0);
    EXPECT_EQ(CM_MIDIClientDispose(client), 0);
    // After disposal, a second disposal refuses the handle and so does port creation, which leaves
    // the port at 0.
    EXPECT_NE(CM_MIDIClientDispose(client), 0);
    int32_t port = 0;
    EXPECT_NE(CM_MIDIOutputPortCreate(client, "New Output Port", port), 0);
    EXPECT_NE(CM_MIDIInputPortCreate(client, "New Input Port", 0, port), 0);
    EXPECT_EQ(port, 0);
}

TEST(Wrapper, ARefusedStringPropertyGivesTheEmptyText)
{
    std::string value = "left over";
    // On failure the output text is cleared rather than left as it was.
    EXPECT_NE(CM_MIDIObjectGetStringProperty(0, "name", value), 0);
    EXPECT_EQ(value, "");
    int32_t device = 0;
    const int32_t name = CM_GetCFStringRef("Organ");
    ASSERT_EQ(mp::MIDIExternalDeviceCreate(name, &device), 0);
    CM_CFRelease(name);
    value = "left over";
    // A device made only with a name has no manufacturer, and a refused data property leaves its
    // output at 0.
    EXPECT_NE(CM_MIDIObjectGetStringProperty(device, "manufacturer", value), 0);
    EXPECT_EQ(value, "");
    EXPECT_EQ(CM_MIDIObjectGetStringProperty(device, "name", value), 0);
    EXPECT_EQ(value, "Organ");
    int32_t data = 0;
    EXPECT_NE(CM_MIDIObjectGetDataProperty(device, "connUniqueID", data), 0);
    EXPECT_EQ(data, 0);
}

TEST(Wrapper, ObjectsAreFoundByUniqueID)
{
    int32_t device = 0, entity = 0, endpoint = 0;
    const int32_t name = CM_GetCFStringRef("Swell");
    ASSERT_EQ(mp::MIDIExternalDeviceCreate(name, &device), 0);
    ASSERT_EQ(mp::MIDIDeviceAddEntity(device, name, &entity, &endpoint), 0);
    CM_CFRelease(name);
    int32_t found = 0, type = 0;
    // Used here as the endpoint's unique ID, the endpoint's handle finds the endpoint itself. From
    // the endpoint, the entity and then the device come back in turn.
    EXPECT_EQ(CM_MIDIObjectFindByUniqueID(endpoint, found, type), 0);
    EXPECT_EQ(found, endpoint);
    int32_t e = 0, d = 0;
    EXPECT_EQ(CM_MIDIEndpointGetEntity(endpoint, e), 0);
    EXPECT_EQ(e, entity);
    EXPECT_EQ(CM_MIDIEntityGetDevice(entity, d), 0);
    EXPECT_EQ(d, device);
    // A device is not an endpoint, and 0, an unknown ID and a string handle all find nothing.
    EXPECT_NE(CM_MIDIEndpointGetEntity(device, e), 0);
    EXPECT_NE(CM_MIDIObjectFindByUniqueID(0, found, type), 0);
    EXPECT_NE(CM_MIDIObjectFindByUniqueID(987654, found, type), 0);
    // Strings are not MIDI objects.
    const int32_t s = CM_GetCFStringRef("x");
    EXPECT_NE(CM_MIDIObjectFindByUniqueID(s, found, type), 0);
    CM_CFRelease(s);
}

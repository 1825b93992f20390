/*
 * Checks the byte and text encodings of modSysex against fixed tables: hexStr and
 * convertCharStringToText turn bytes into lowercase hex text, and ConvertMessage parses such text
 * back into bytes. The eight-for-seven functions pack bytes into 7-bit groups and unpack them,
 * addressString splits a number into 7-bit bytes, and modMcuGlobals::MidAssign overwrites part of
 * a string. Expected bytes are built with zultest::bytes from hex, so each expectation reads as
 * bytes. Several rows pin behaviour on odd input, such as stray blanks, values above 7F and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "protocol/modSysex.h"
#include "protocol_test_util.h"

using namespace modSysex;
using zultest::bytes;

// hexStr pads to two digits but does not cut longer values, so 0x17f gives three digits.
TEST(HexStr, TwoLowerCaseDigitsForBytes) {
    EXPECT_EQ(hexStr(0), "00");
    EXPECT_EQ(hexStr(10), "0a");
    EXPECT_EQ(hexStr(171), "ab");
    EXPECT_EQ(hexStr(127), "7f");
    EXPECT_EQ(hexStr(255), "ff");
    EXPECT_EQ(hexStr(0x17f), "17f");
}

TEST(HexText, WritesEachByteWithTrailingBlank) {
    // Every byte is followed by one blank, the last one too, so empty input gives empty text.
    EXPECT_EQ(convertCharStringToText(bytes("F0 7E 03 06 01 F7")), "f0 7e 03 06 01 f7 ");
    EXPECT_EQ(convertCharStringToText(""), "");
}

struct ConvertCase {
    const char* text;
    const char* expected;  // hex of the bytes
};

class ConvertMessageTable : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertMessageTable, ReadsAsDocumented) {
    EXPECT_EQ(ConvertMessage(GetParam().text), bytes(GetParam().expected)) << GetParam().text;
}

// Case and surrounding blanks, tabs and line ends do not matter. Text with no readable pair, even
// empty text, yields one zero byte. A token longer than two digits gives its first two, and a
// one-digit token is read with a leading 0, so "f0 7 20" gives F0 07 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertMessageTable,
    ::testing::Values(
        ConvertCase{"f0 00 20 1c ", "F0 00 20 1C"},
        ConvertCase{"F0 00 20 1C", "F0 00 20 1C"},
        ConvertCase{" 04 01 08 ", "04 01 08"},
        ConvertCase{"f0 7 20", "F0 07 20"},
        ConvertCase{"", "00"},
        ConvertCase{"r", "00"},
        ConvertCase{"   \t\r\n", "00"},
        // one-digit first token: the scan starts inside the second token
        ConvertCase{"7 20 30", "07 30"},
        // two blanks in the middle: the next token reads as its first digit
        ConvertCase{"f0 20  30 40", "F0 20 03 40"},
        ConvertCase{"\tf0 00 20 1c \r\n", "F0 00 20 1C"},
        // texts that once could scan forever: a long last token, two blanks
        // before a two-digit last token, long tokens and blank runs
        ConvertCase{"ab cdef", "AB CD"},
        ConvertCase{"ab  cd", "AB 0C"},
        ConvertCase{"f0 123 45", "F0 12 45"},
        ConvertCase{"f0     ", "F0"},
        ConvertCase{"zz yy", "00 00"},
        ConvertCase{"f0 0g", "F0 00"}));

// All 256 byte values, zero and those above 7F included, go to text and back unchanged.
TEST(ConvertMessage, RoundTripsEveryByte) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(ConvertMessage(convertCharStringToText(all)), all);
}

struct SevenCase {
    const char* plain;
    const char* encoded;
};

class EightForSevenTable : public ::testing::TestWithParam<SevenCase> {};

// Each row is checked three ways: packing, unpacking with no recorded errors, and unpacking the
// hex text form.
TEST_P(EightForSevenTable, EncodesAndDecodes) {
    const std::string plain = bytes(GetParam().plain);
    const std::string encoded = bytes(GetParam().encoded);
    EXPECT_EQ(convertCharToEightForSeven(plain), encoded);
    EightForSevenErrors errors;
    EXPECT_EQ(convertCharFromEightForSeven(encoded, &errors), plain);
    EXPECT_TRUE(errors.positions.empty());
    EXPECT_EQ(convertFromEightForSeven(convertCharStringToText(encoded)),
              convertCharStringToText(plain));
}

// Each group of up to seven bytes gets a header in front whose bits hold their top bits, 40 for
// the first byte down to 01 for the seventh, and the bytes follow with that bit cleared. For 80 01
// FF the first and third bytes have it, so the header is 40 + 10 = 50, then 00 01 7F.
INSTANTIATE_TEST_SUITE_P(
    Cases, EightForSevenTable,
    ::testing::Values(SevenCase{"80 01 FF", "50 00 01 7F"},
                      SevenCase{"81 82 83 84 85 86 87", "7F 01 02 03 04 05 06 07"},
                      SevenCase{"01 02 03 04 05 06 07 88", "00 01 02 03 04 05 06 07 40 08"},
                      SevenCase{"", ""}));

// 64 bytes are nine full groups of eight output bytes, 72, plus a header and one byte for the
// last, so 74.
TEST(EightForSeven, SixtyFourBytesBecomeSeventyFour) {
    std::string plain;
    for (int i = 0; i < 64; ++i) plain += static_cast<char>(i * 4 + 3);
    const std::string enc = convertCharToEightForSeven(plain);
    ASSERT_EQ(enc.size(), 74u);
    EXPECT_EQ(static_cast<unsigned char>(enc[72]), 0x40);  // header of the one-byte group
    EXPECT_EQ(static_cast<unsigned char>(enc[73]), (63 * 4 + 3) & 0x7F);
    for (unsigned char c : enc) EXPECT_LE(c, 0x7F);
    EXPECT_EQ(convertCharFromEightForSeven(enc), plain);
}

TEST(EightForSeven, ByteAboveSevenFIsSkippedAndRecorded) {
    EightForSevenErrors errors;
    // Header 40 belongs to the first data byte, but 80 is dropped, so the bit lands on 05 and
    // gives 85; the dropped byte is recorded with position 2.
    EXPECT_EQ(convertCharFromEightForSeven(bytes("40 80 05"), &errors), bytes("85"));
    ASSERT_EQ(errors.positions.size(), 1u);
    EXPECT_EQ(errors.positions[0], 2);
    EXPECT_EQ(conversionErrorText(errors.positions[0], bytes("40 80 05")),
              QStringLiteral("Error in conversion at pos2: 40 80 05 "));
}

TEST(EightForSeven, HexTextDecoderToleratesDoubleBlanksAndBigValues) {
    // A doubled blank between tokens does not shift the values here, whereas ConvertMessage reads
    // the next token shifted.
    EXPECT_EQ(convertFromEightForSeven("50  00 01 7f"), "80 01 ff ");
    // a value of 80 or more is used unchanged, plus 80 when its header bit is set
    EXPECT_EQ(convertFromEightForSeven("40 90"), "110 ");
    EXPECT_EQ(convertFromEightForSeven(""), "");
}

struct AddressCase {
    double value;
    const char* expected;
};

class AddressTable : public ::testing::TestWithParam<AddressCase> {};

// Each group holds seven bits, so 192 is 64 + 1 × 128 and gives 40 01 00, and 2097151 is 2^21 − 1,
// the largest value three bytes hold.
TEST_P(AddressTable, SevenBitGroupsLeastSignificantFirst) {
    EXPECT_EQ(addressString(GetParam().value, 3), bytes(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, AddressTable,
                         ::testing::Values(AddressCase{0, "00 00 00"}, AddressCase{64, "40 00 00"},
                                           AddressCase{128, "00 01 00"},
                                           AddressCase{192, "40 01 00"},
                                           AddressCase{256, "00 02 00"},
                                           AddressCase{2097151, "7F 7F 7F"}));

// The count alone sets the length: 0 gives an empty string, an overlarge value still gives six
// bytes, and NaN gives zeros.
TEST(AddressString, CountAndOddValues) {
    EXPECT_EQ(addressString(256, 0), "");
    EXPECT_EQ(addressString(256, 2), bytes("00 02"));
    EXPECT_EQ(addressString(1e300, 6).size(), 6u);
    EXPECT_EQ(addressString(std::nan(""), 3), bytes("00 00 00"));
}

struct MidCase {
    const char* target;
    int start;
    int length;
    const char* replacement;
    const char* expected;
};

class MidAssignTable : public ::testing::TestWithParam<MidCase> {};

// The start counts from 1, so start 7 in the first row replaces the "00" at the seventh character.
TEST_P(MidAssignTable, Replaces) {
    std::string t = GetParam().target;
    modMcuGlobals::MidAssign(t, GetParam().start, GetParam().length, GetParam().replacement);
    EXPECT_EQ(t, GetParam().expected);
}

// Up to length characters of the target are removed, fewer at its end, and at most length
// characters of the replacement are put in; a start past the end appends, and a start of 0 acts as
// 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MidAssignTable,
    ::testing::Values(MidCase{"F0 7E 00 06 01 ", 7, 2, "03", "F0 7E 03 06 01 "},
                      MidCase{"abc", 5, 2, "xy", "abcxy"},        // past the end: appended
                      MidCase{"abc", 3, 3, "xyz", "abxyz"},       // grows past the old end
                      MidCase{"abcdef", 2, 3, "x", "axef"},       // short replacement
                      MidCase{"abcdef", 2, 2, "wxyz", "awxdef"},  // only length chars used
                      MidCase{"abc", 0, 1, "x", "xbc"}));

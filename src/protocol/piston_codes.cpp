/*
 * Translates between a keyboard's piston records and the two-byte piston codes of its program
 * block, and keeps the main window's piston buttons in step. readPistons decodes each piston's
 * main pair, lets a bank select MSB pair at 51 + 2p or an LSB pair at 99 + 2p override it, and
 * sets each button as it goes. Pairs it cannot interpret are kept raw, together with the record
 * they produced. writePistons writes those bytes back unchanged while the record still matches,
 * and re-encodes everything else. The 24 or 20 piston layout comes from MCU_EE_IDENT.
 */
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "protocol/protocol_internal.h"
#include "ui/main_window/frmMain.h"

#include <QDebug>

namespace modSysex {

namespace g = modMcuGlobals;

// A code missing from both the table and the range below leaves group and index as the caller set
// them.
void findAhlbornFunction(uint8_t code, int32_t& group, int32_t& index) {
    struct Code {
        uint8_t code;
        int32_t group;
        int32_t index;
    };
    static constexpr Code table[] = {
        {0x04, 1, 0}, {0x05, 1, 1}, {0x10, 1, 2}, {0x17, 1, 3}, {0x18, 1, 4}, {0x19, 1, 5},
        {0x57, 2, 0}, {0x58, 2, 1}, {0x59, 2, 2}, {0xA0, 3, 0}, {0x5A, 3, 1}, {0x5B, 3, 2},
        {0x5C, 3, 3}, {0x5E, 5, 0}, {0x5F, 6, 0},
    };
    for (const Code& c : table) {
        if (c.code == code) {
            group = c.group;
            index = c.index;
            return;
        }
    }
    // 0x81 gives index 0 and 0x9E gives index 29; writePistons stores index + 129 to match.
    if (code >= 0x81 && code <= 0x9E) {  // Ahlborn General, memories A to E
        group = 4;
        index = code - 0x81;
    }
}

// A group 12 record with programNumber 61 on channel 2 gives "<name> #60 MIDI Channel 2". A group
// with no text that is not 99 gets an empty name.
QString pistonHelpTag(int32_t functionGroup, int32_t programNumber, int32_t midiChannel) {
    if (functionGroup == 0) return QString();
    QString name;
    if (functionGroup >= 0 && functionGroup < static_cast<int32_t>(g::pistonFunctionText.size()))
        name = g::pistonFunctionText[static_cast<size_t>(functionGroup)];
    else if (functionGroup == 99)
        name = QStringLiteral("TQ-480 Stop Control");
    // Note On/Off stores the note + 1.
    const int64_t number = functionGroup == 12 ? int64_t{programNumber} - 1 : programNumber;
    return name + QStringLiteral(" #") + QString::number(number) + QStringLiteral(" MIDI Channel ") +
           QString::number(midiChannel);
}

void applyPistonButtonRule(int32_t k, int32_t p) {
    // Without a main window there is no button to set (and none is made here:
    // making it would run its open handler).
    if (k < 0 || k > 4 || p < 0 || p > 23 || !frmMain::isCreated()) return;
    const bool layout24 = g::keyboardArray[static_cast<size_t>(k)].MCU_EE_IDENT == 20;
    if (!layout24 && p > 19) return;  // would name a button of the next row
    const pistonInfo& r = g::pistonArray2[static_cast<size_t>(k)][static_cast<size_t>(p)];
    frmMain* w = frmMain::frmMain_();
    // Buttons are numbered across rows: row 1, piston 3 is cmdPiston(27) in the 24 layout and
    // cmdPiston20(23) in the 20 layout.
    BevelButton* button = layout24 ? w->cmdPiston(k * 24 + p) : w->cmdPiston20(k * 20 + p);
    if (button) button->setHasBackColor(r.functionGroup() != 0);
    const QString text = pistonHelpTag(r.functionGroup(), r.programNumber(), r.midiChannel());
    if (layout24) w->setHelpTag(k, p, text);
    else w->setHelpTag20(k, p, text);
}

}  // namespace modSysex

namespace modSysex::detail {

namespace {

struct Layout {
    bool layout24;
    int count;
    int start;  // position of piston 0's pair
};

// In the 24 layout the pairs fill positions 209 to 256, the end of the block; in the 20 layout
// they fill 211 to 250.
Layout layoutOf(int k) {
    const bool l24 = g::keyboardArray[static_cast<size_t>(k)].MCU_EE_IDENT == 20;
    return l24 ? Layout{true, 24, 209} : Layout{false, 20, 211};
}

// Compares every field writePistons encodes from, so any edit to a kept piston means its raw bytes
// are no longer used.
bool sameRecord(const pistonInfo& a, const pistonInfo& b) {
    return a.mvarfunctionGroup == b.mvarfunctionGroup && a.mvarfunctionType == b.mvarfunctionType &&
           a.mvarmidiChannel == b.mvarmidiChannel && a.mvarprogramNumber == b.mvarprogramNumber &&
           a.bankSelMSB == b.bankSelMSB && a.bankSelLSB == b.bankSelLSB &&
           a.bankSelLSBFlag == b.bankSelLSBFlag && a.bankSelMSBFlag == b.bankSelMSBFlag &&
           a.bankSelProgramFlag == b.bankSelProgramFlag;
}

}  // namespace

void readPistons(int k, const std::string& block) {
    const Layout lay = layoutOf(k);
    auto B = [&block](int pos) { return pos <= 256 ? byteAt(block, pos) : 0; };
    for (int p = 0; p < 24; ++p) {
        // All 24 kept entries are cleared, including those past the layout's count, so nothing
        // from an earlier read survives.
        KeptPiston& kept = keptPistons[static_cast<size_t>(k)][static_cast<size_t>(p)];
        kept = KeptPiston{};
        if (p >= lay.count) continue;
        pistonInfo& r = g::pistonArray2[static_cast<size_t>(k)][static_cast<size_t>(p)];
        // A read depends on the block alone, not on what the record held.
        r.bankSelMSB = 0;
        r.bankSelLSB = 0;
        r.bankSelMSBFlag = false;
        r.bankSelLSBFlag = false;
        r.bankSelProgramFlag = false;

        int32_t group = 0;
        int32_t channel = 0;
        int32_t index = 0;
        const int b1 = B(lay.start + 2 * p);
        const int b2 = B(lay.start + 2 * p + 1);
        // The high nibble is the message class and the low one is the MIDI channel - 1 (class 90
        // uses the channel as it stands).
        const int h = b1 & 0xF0;
        const int n = b1 & 0x0F;
        switch (h) {
        case 0x00:
            qDebug("Ahlborn function");
            findAhlbornFunction(static_cast<uint8_t>(b2), group, index);
            channel = n + 1;
            break;
        case 0x10:
            if (b2 < 0x80) {
                group = 7;
                channel = n + 1;
                index = b2 + 1;
            }
            break;
        case 0x20:
            group = 8;
            channel = n + 1;
            // writePistons stores functionType + 36, so a b2 of 40 gives index 4.
            index = b2 - 36;
            break;
        case 0x70:
            channel = n + 1;
            if (b2 < 0x80) {
                // The record holds the note + 1, matching the - 1 in pistonHelpTag and
                // writePistons.
                group = 12;
                index = b2 + 1;
            } else {
                group = 13;
                r.bankSelProgramFlag = b2 >= 0xC0;
            }
            break;
        case 0x80:
            channel = n + 1;
            if (b2 == 0x00) {
                group = 11;
            } else if (b2 >= 0x81) {
                group = 10;
                index = b2 - 128;
            } else if (b2 >= 0x10 && b2 <= 0x7F && (b2 & 0x0F) >= 1 && (b2 & 0x0F) <= 12) {
                group = 99;
                index = b2;
            }
            break;
        case 0x90:
            group = 14;
            channel = n;
            index = b2;
            break;
        default:
            break;
        }
        // FF FF is the unused pair; any other pair that gave no group is a candidate for keeping
        // raw.
        const bool uninterpreted = group == 0 && !(b1 == 0xFF && b2 == 0xFF);

        const int m1 = B(51 + 2 * p);
        const int m2 = B(52 + 2 * p);
        // A class 40 pair whose second byte has its top bit set makes the piston bank select
        // (group 9): m1 = 42 and m2 = 85 give channel 3, MSB 5. A program change decoded earlier
        // stays on through bankSelProgramFlag.
        if ((m1 & 0xF0) == 0x40 && m2 >= 0x80) {
            if (group == 7) r.bankSelProgramFlag = true;
            group = 9;
            channel = (m1 & 0x0F) + 1;
            r.bankSelMSBFlag = true;
            r.bankSelMSB = m2 - 128;
        }
        const int l1 = B(99 + 2 * p);
        const int l2 = B(100 + 2 * p);
        // The LSB pair is told apart by a second byte below 80; when present, its channel replaces
        // the MSB pair's.
        if ((l1 & 0xF0) == 0x40 && l2 < 0x80) {
            if (group == 7) r.bankSelProgramFlag = true;
            group = 9;
            channel = (l1 & 0x0F) + 1;
            r.bankSelLSBFlag = true;
            r.bankSelLSB = l2;
        }
        r.functionGroup(group);
        r.midiChannel(channel);
        r.programNumber(index);
        // The index is stored as both programNumber and functionType, and each group's encoder
        // reads the one it needs.
        r.functionType(index);

        // Only a whole block gives bytes worth handing back to the controller.
        if (uninterpreted && group == 0 && block.size() >= 256) {
            kept.kept = true;
            kept.layout24 = lay.layout24;
            kept.pair = {static_cast<uint8_t>(b1), static_cast<uint8_t>(b2)};
            kept.msbPair = {static_cast<uint8_t>(m1), static_cast<uint8_t>(m2)};
            kept.lsbPair = {static_cast<uint8_t>(l1), static_cast<uint8_t>(l2)};
            kept.asRead = r;
        }
        applyPistonButtonRule(k, p);
    }
}

void writePistons(int k, std::string& buffer) {
    const Layout lay = layoutOf(k);
    for (int p = 0; p < lay.count; ++p) {
        const pistonInfo& r = g::pistonArray2[static_cast<size_t>(k)][static_cast<size_t>(p)];
        const int pos = lay.start + 2 * p;
        const KeptPiston& kept = keptPistons[static_cast<size_t>(k)][static_cast<size_t>(p)];
        // The layout check keeps raw pairs read under one layout from being written at the other
        // layout's positions.
        if (kept.kept && kept.layout24 == lay.layout24 && sameRecord(r, kept.asRead)) {
            putByte(buffer, pos, kept.pair[0]);
            putByte(buffer, pos + 1, kept.pair[1]);
            putByte(buffer, 51 + 2 * p, kept.msbPair[0]);
            putByte(buffer, 52 + 2 * p, kept.msbPair[1]);
            putByte(buffer, 99 + 2 * p, kept.lsbPair[0]);
            putByte(buffer, 100 + 2 * p, kept.lsbPair[1]);
            continue;
        }
        const int32_t fg = r.functionGroup();
        const int32_t ft = r.functionType();
        const int32_t pn = r.programNumber();
        // Class in the high nibble, channel - 1 in the low one; channel 0 gives FF.
        auto C = [&r](int cls) { return (static_cast<int64_t>(r.midiChannel()) - 1) | cls; };
        if (fg == 6) qDebug("It's a SFZ!");
        int64_t first = 0xFF;
        int64_t second = 0xFF;
        switch (fg) {
        case 1: {
            static constexpr int codes[] = {0x04, 0x05, 0x10, 0x17, 0x18, 0x19};
            first = C(0x00);
            // The inverse of findAhlbornFunction's group 1 entries: type 0 gives 04 and type 5
            // gives 19; any other type gives 00.
            second = ft >= 0 && ft <= 5 ? codes[ft] : 0x00;
            break;
        }
        case 2: first = C(0x00); second = int64_t{ft} + 87; break;
        case 3: first = C(0x00); second = ft == 0 ? 0xA0 : int64_t{ft} + 89; break;
        case 4: first = C(0x00); second = int64_t{ft} + 129; break;
        case 5: first = C(0x00); second = 0x5E; break;
        case 6: first = C(0x00); second = 0x5F; break;
        case 7: first = C(0x10); second = int64_t{pn} - 1; break;
        case 8: first = C(0x20); second = int64_t{ft} + 36; break;
        // Bank select writes a control pair only for each flag that is set. Its main pair stays FF
        // FF unless a program change goes with it.
        case 9:
            if (r.bankSelMSBFlag) {
                putByte(buffer, 51 + 2 * p, static_cast<int>(C(0x40) & 0xFF));
                putByte(buffer, 52 + 2 * p, (r.bankSelMSB | 0x80) & 0xFF);
            }
            if (r.bankSelLSBFlag) {
                putByte(buffer, 99 + 2 * p, static_cast<int>(C(0x40) & 0xFF));
                putByte(buffer, 100 + 2 * p, r.bankSelLSB & 0xFF);
            }
            if (r.bankSelProgramFlag) {
                first = C(0x10);
                second = int64_t{pn} - 1;
            }
            break;
        case 10: first = C(0x80); second = int64_t{pn} + 128; break;
        case 11: first = C(0x80); second = 0x00; break;
        case 12: first = C(0x70); second = int64_t{pn} - 1; break;
        case 13: first = C(0x70); second = r.bankSelProgramFlag ? 0xC0 : 0x80; break;
        // Class 90 carries the channel as stored, without the - 1, the inverse of readPistons.
        case 14: first = int64_t{r.midiChannel()} | 0x90; second = ft; break;
        case 99: first = C(0x80); second = ft; break;
        default: break;
        }
        putByte(buffer, pos, static_cast<int>(first & 0xFF));
        putByte(buffer, pos + 1, static_cast<int>(second & 0xFF));
    }
}

}  // namespace modSysex::detail

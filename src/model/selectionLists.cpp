/*
 * Builds the selection lists the editor offers: piston function groups, shoe, analog-input and
 * key-sense choices, the type list of each function group, and the BRAMBEL sub-choice lists. Each
 * list is a countedList whose count is set from its texts. For the BRAMBEL group a second table
 * holds, for each CASE code, the number of the sub-choice list offered after it.
 * buildSelectionLists runs every builder, and copies each group's help text into
 * pistonFunctionText from the group list it has just built.
 */
#include "selectionLists.h"

#include "modMcuGlobals.h"

namespace modMcuGlobals {

namespace {

// Upper-case hexadecimal with no padding: 10 gives "A" and 15 gives "F", while 16 would give the
// two digits "10".
QString hexDigit(int value)
{
    return QString::number(value, 16).toUpper();
}

// Count comes from the texts, so entry 1 of the result is texts[0] and no entry is missing.
countedList fromTexts(const QStringList& texts)
{
    countedList list;
    list.count = static_cast<std::int32_t>(texts.size());
    list.texts = texts;
    return list;
}

// "0 - #1" ... : hexadecimal row digit, then the number that row stands for.
countedList numberedRows(int rows, int firstNumber)
{
    QStringList texts;
    // For example, numberedRows(16, 17) gives "0 - #17" up to "F - #32".
    for (int r = 0; r < rows; ++r)
        texts << hexDigit(r) + " - #" + QString::number(r + firstNumber);
    return fromTexts(texts);
}

// Puts the row digit in front of each text: "0 - Up", "1 - Down".
countedList digitRows(const QStringList& names)
{
    QStringList texts;
    for (int r = 0; r < names.size(); ++r)
        texts << hexDigit(r) + " - " + names.at(r);
    return fromTexts(texts);
}

void buildFunctionTypes()
{
    // Slot g is the type list of function group g, the row of that group in pistonFunctions. Slot
    // 0 (Unassigned) and slot 15 are never filled, and slot 14 is filled by buildCaseCodes.
    functionTypes[1] = {"A to Pd coupler", "B to Pd coupler", "B to A coupler",
                        "A to B coupler", "A to Aux coupler", "B to Aux coupler"};
    functionTypes[2] = {"Swell Tremulant", "Great Tremulant", "Choir Tremulant"};
    functionTypes[3] = {"General Cancel", "Swell Division Cancel", "Great Division Cancel",
                        "Choir Division Cancel"};

    QStringList generals;
    // Five memories of six generals give 30 rows, "Memory A General #1" up to "Memory E General
    // #6".
    for (const char letter : {'A', 'B', 'C', 'D', 'E'})
        for (int number = 1; number <= 6; ++number)
            generals << QString("Memory %1 General #%2").arg(QChar(letter)).arg(number);
    functionTypes[4] = fromTexts(generals);

    functionTypes[5] = {"SET piston"};
    functionTypes[6] = {"SFZ piston"};
    functionTypes[7] = {"Registration Frame UP", "Registration Frame DOWN", "Piston"};

    // Entry positions follow this order: 23 named entries, then Free Memory #1 to #10 at entries
    // 24 to 33, Fixed Memory at 34 to 45, and 11 more entries up to 56.
    QStringList scpop = {"Left", "Up", "Center", "Down", "Right",
                         "Great Flues", "Swell Flues", "Great Mixture", "Great Reeds",
                         "Swell Reeds", "Pedal Stops", "Great To Swell", "Great To Pedal",
                         "Swell to Great", "Swell To Pedal", "Clear", "Rec", "Thru", "Reset",
                         "Trem. Swell", "Cancel", "Trem. Great", "Panic"};
    for (int n = 1; n <= 10; ++n)
        scpop << "Free Memory #" + QString::number(n);
    for (int n = 1; n <= 12; ++n)
        scpop << "Fixed Memory #" + QString::number(n);
    scpop << "Go Flues Mute" << "Sw Flues Mute" << "Go Reeds Mute" << "Sw Reeds Mute"
          << "Unused" << "Temper Type -" << "Temper Type +" << "Temper Key -"
          << "Temper Key +" << "Reverb -" << "Reverb +";
    functionTypes[8] = fromTexts(scpop);

    functionTypes[9] = {"Bank Select piston"};
    functionTypes[10] = {"TQ-480 Trem piston"};
    functionTypes[11] = {"TQ-480 Cancel piston"};
    functionTypes[12] = {"Note On/Off"};
    functionTypes[13] = {"All Notes Off"};
}

// BRAMBEL Piston: the CASE codes with the sub-choice list that follows each.
void buildCaseCodes()
{
    struct caseCode {
        const char* name;
        std::int32_t subList;
    };
    // The index is the CASE code, which the trailing comments give in hexadecimal. subList is the
    // slot of subMenuChoices offered after that code, from 1 to 18. The two rows of each Send
    // Prog# pair differ only in their list: 5 offers #1 to #16 and 6 offers #17 to #32.
    static const caseCode codes[50] = {
        {"Div#1 (Pedal) Divisional", 5}, {"Div#2 (Great) Divisional", 5},
        {"Div#3 (Swell) Divisional", 5}, {"Div#4 (Choir) Divisional", 5},
        {"Div#5 Divisional", 5}, {"Div#6 Divisional", 5}, {"Div#7 Divisional", 5},
        {"Div#8 Divisional", 5}, {"Div#9 Divisional", 5}, {"Div#10 Divisional", 5},
        {"Div#11 Divisional", 5}, {"Div#12 Divisional", 5}, {"Div#13 Divisional", 5},
        {"Div#14 Divisional", 5}, {"Div#15 Divisional", 5},
        {"General (1st set)", 5},                         // 0F
        {"Combo Memory Direct Access", 4},                // 10
        {"General (2nd set)", 5},
        {"Cancel", 11},
        {"Sforzando", 3},
        {"Ventil", 4},
        {"Up/Down Select", 13},
        {"Special Functions", 18},
        {"Lighted Reversibles", 4},
        {"Piston Couplers", 7},                           // 18
        {"Coupler Reversibles", 8},
        {"Up/Down", 9},
        {"Reg.Seq.Next/Last", 10},
        {"Recall", 2},
        {"Coupler Reversibles (2nd set)", 5},
        {"Memory Up/Down", 9},
        {"Transposer", 12},                               // 1F
        {"(Not Used)", 1},                                // 20
        {"MIDI-stop Mem.Lev. Direct Access", 4},
        {"Crescendo Memory Select", 14},
        {"Expander MIDI-Sustain", 2},
        {"Settable Tab Reversible", 5},
        {"(Not Used)", 1},
        {"Set/Alt", 15},
        {"Memory Lock On/Off", 16},
        {"Other Tabs Off Reversible", 5},                 // 28
        {"Player Controls", 17},
        {"Send Prog# on Seq.MIDI Ctrl Ch.", 5},
        {"Send Prog# on Seq.MIDI Ctrl Ch.", 6},
        {"Send Prog# on Exp.MIDI Ctrl Ch.", 5},
        {"Send Prog# on Exp.MIDI Ctrl Ch.", 6},
        {"Reserved Special Functions", 5},
        {"Coupler Reversibles (3rd set)", 5},             // 2F
        {"(Not Used)", 1},                                // 30
        {"Special Lighted Reversibles", 4},
    };

    QStringList texts;
    std::vector<std::int32_t> subLists;
    for (int c = 0; c < 50; ++c) {
        // Two upper-case hex digits and then the name: code 31 gives "1F - Transposer".
        texts << QString("%1").arg(c, 2, 16, QChar('0')).toUpper() + " - " + codes[c].name;
        subLists.push_back(codes[c].subList);
    }
    // Both tables are filled in step, so index r of either one describes code r. They must keep
    // the same length and order.
    functionTypes[14] = fromTexts(texts);
    functionTypes2[14] = subLists;
}

void buildSubMenuChoices()
{
    // Slot 1 is a single empty row, used by the unused codes, and slot 2 is a single row "0".
    // Slots 0 and 19 are never filled.
    subMenuChoices[1] = {""};
    subMenuChoices[2] = {"0"};
    subMenuChoices[3] = numberedRows(4, 1);
    subMenuChoices[4] = numberedRows(8, 1);
    subMenuChoices[5] = numberedRows(16, 1);
    subMenuChoices[6] = numberedRows(16, 17);
    subMenuChoices[7] = digitRows({"Not Used", "Pedal on Great", "Pedal on Swell",
                                   "Pedal on Choir", "?", "?", "?", "?"});

    QStringList couplers = {"Great to Pedal", "Swell to Pedal", "Choir to Pedal",
                            "Swell to Great", "Choir to Great", "Swell to Choir"};
    // Padded with "?" to 16 rows, so the list runs from "0 - Great to Pedal" to "F - ?".
    while (couplers.size() < 16)
        couplers << "?";
    subMenuChoices[8] = digitRows(couplers);

    subMenuChoices[9] = digitRows({"Up", "Down"});
    subMenuChoices[10] = digitRows({"Next", "Last"});

    QStringList divisions = {"Div#1 (Pedal)", "Div#2 (Great)", "Div#3 (Swell)", "Div#4 (Choir)"};
    // Divisions 5 to 15 follow the four named ones, so General is the 16th row, with digit F.
    for (int n = 5; n <= 15; ++n)
        divisions << "Div#" + QString::number(n);
    divisions << "General";
    subMenuChoices[11] = digitRows(divisions);

    subMenuChoices[12] = digitRows({"Transposer Up", "Transposer Down", "Transposer Cancel"});
    subMenuChoices[13] = digitRows({"Reg. Sequencer", "Memory", "Transposer", "Setup"});
    subMenuChoices[14] = digitRows({"1st Alternate", "2nd Alternate", "3rd Alternate", "Not Used",
                                    "Not Used", "Not Used", "Not Used", "Default"});
    subMenuChoices[15] = digitRows({"Set", "Alt"});
    subMenuChoices[16] = digitRows({"Unlock", "Lock", "Toggle"});
    subMenuChoices[17] = digitRows({"Play", "Pause", "Record"});
    subMenuChoices[18] = digitRows({"Multi MIDI", "?", "?", "MIDI Reg. Off"});
}

} // namespace

// Group g takes entry g + 1. With the 15-entry group list, slot 14 gets "BRAMBEL Piston" and slot
// 15 is left as it was. If a list is shorter, the missing entries come back as empty texts.
void initFunctionText(const countedList& list)
{
    for (std::int32_t i = 1; i <= 15; ++i)
        pistonFunctionText[static_cast<std::size_t>(i - 1)] = list.entry(i);
}

// The group list is built before initFunctionText because the help texts are copied from it.
void buildSelectionLists()
{
    pistonFunctions = {"Unassigned", "Ahlborn Coupler", "Ahlborn Tremulant", "Ahlborn Cancel",
                       "Ahlborn General", "Ahlborn SET", "Ahlborn SFZ", "Program Change",
                       "SCPOP function", "Bank Select", "TQ-480 Tremulant", "TQ-480 Cancel",
                       "Note On/Off", "All Notes Off", "BRAMBEL Piston"};
    initFunctionText(pistonFunctions);

    shoeFunctions = {"Volume (7)", "Expression (11)"};
    analogInputs = {"Disabled", "Input 1", "Input 2", "Input 3"};
    analogInput3 = {"Analog Input", "Damper Pedal", "Sostenuto", "Soft Pedal"};
    keySense = {"Normal", "Upper-Upper", "Lower-Lower", "Upper-Lower"};

    buildFunctionTypes();
    buildSubMenuChoices();
    buildCaseCodes();
}

} // namespace modMcuGlobals

// Renders every window of the program offscreen into PNG files, so that
// anyone can look at them: <build folder>/render/*.png.
//
//   render_windows [output folder]

#include "app/ZULConfig2x.h"
#include "app/frmChoice.h"
#include "app/frmStatus.h"
#include "app/frmVersion.h"
#include "midi/frmDebug.h"
#include "midi/frmMIDISetup.h"
#include "model/modMcuGlobals.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"
#include "ui/main_window/frmMain.h"
#include "ui/main_window/keyboard_rows.h"
#include "ui/piston_settings/frmPiston.h"

#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

// Set once in main before any save; every picture is written here.
QString outputFolder;

// Writes the widget's current look to outputFolder/name.png, printing the path on success or an
// error on stderr.
void save(QWidget* w, const char* name)
{
    // A text area lays its text out in posted events, and only then knows
    // whether it needs a scroll bar.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QString path = outputFolder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    if (!w->grab().save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the program run without a display, and a platform already chosen
    // in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QStandardPaths::setTestModeEnabled(true);   // the user's preference file stays untouched
    // The application object is created after the environment is set, so the platform choice
    // applies to it.
    ZULConfig2x app(argc, argv);
    // The first argument overrides the folder; otherwise the pictures go in render beside the
    // executable.
    outputFolder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                            : QCoreApplication::applicationDirPath() + QStringLiteral("/render");
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    QDir().mkpath(outputFolder);

    mnuMain::mnuMain_();
    frmChoice* choice = frmChoice::frmChoice_();
    save(choice, "frmChoice_splash");
    // The splash is saved first, then the timer action is called by hand to switch the window to
    // its choices without waiting.
    choice->splashTimer_Action();
    save(choice, "frmChoice_choices");

    frmMain* main = frmMain::frmMain_();
    save(main, "frmMain_start");

    // Three keyboards, the middle one with 20 pistons, a few pistons in use.
    modMcuGlobals::numKeyboards = modMcuGlobals::heldKeyboards = 3;
    modMcuGlobals::keyboardArray[1].MCU_EE_IDENT = 19;
    // All five rows are rebuilt, and only rows 0, 1 and 2 get true, since numKeyboards is 3.
    for (int row = 0; row < 5; ++row)
        modMcuGlobals::createControls(row, row < modMcuGlobals::numKeyboards);
    main->shaInstructions()->hide();
    main->lblInstructions()->hide();
    main->lblLoadSource()->setText(QStringLiteral("Loaded from manual(s)"));
    main->lblLoadSource()->show();
    // Gives a few pistons their back colour, the look of a piston in use.
    for (int p : {0, 1, 2, 8, 15, 23})
        main->cmdPiston(p)->setHasBackColor(true);
    for (int p : {0, 5, 6, 19})
        main->cmdPiston20(20 + p)->setHasBackColor(true);
    for (int p : {3, 4, 9})
        main->cmdPiston(48 + p)->setHasBackColor(true);
    save(main, "frmMain_rows");

    frmStatus::frmStatus_()->setWindowTitle(QStringLiteral("Loading Program Data from ZUL"));
    frmStatus::transferText(QStringLiteral("Testing cabling set-up..."));
    frmStatus::transferLine(QStringLiteral("Number of manuals detected = 3"));
    frmStatus::transferLine(QStringLiteral("Requesting ZUL Program Data from Manual #1... ok"));
    // Laid out only while shown, which decides its scroll bar.
    frmStatus::frmStatus_()->show();
    save(frmStatus::frmStatus_(), "frmStatus");

    // A long outcome: read from its first line with the scroll bar.
    frmStatus::keepLine(frmStatus::Keeper::Write,
                        QStringLiteral("Manual #2 was not fully written: the MIDI output could not be reached. Check "
                                       "the MIDI set-up and write again."),
                        2);
    frmStatus::transferLine(QStringLiteral("Requesting ZUL Program Data from Manual #2... ok"));
    frmStatus::transferLine(QStringLiteral("Requesting ZUL Program Data from Manual #3... ok"));
    frmStatus::transferLine(QStringLiteral("Not all data reached the ZUL: 1 message(s) could not be sent. Check the "
                                           "MIDI set-up and write again."));
    frmStatus::frmStatus_()->show();
    save(frmStatus::frmStatus_(), "frmStatus_long");
    // Clears the kept line so that it does not stay in the status window after this picture.
    frmStatus::clearKeptLines(frmStatus::Keeper::Write);

    modMcuGlobals::currentDivision = 0;
    // The version window is built after these fields are set on keyboard 0's record, the division
    // chosen just above.
    auto& k = modMcuGlobals::keyboardArray[0];
    k.ProgramNumHi = 3;
    k.ProgramNumLo = 12;
    k.ConfigId = 10;
    k.Year = 19;
    k.Month = 7;
    k.Day = 3;
    save(frmVersion::frmVersion_(), "frmVersion");

    // The piston settings window over a 24-button row, once per function
    // group, then over the 20-button row.
    frmPiston* piston = frmPiston::frmPiston_();
    struct Example {
        int type, channel, program;
    };
    // One example per function group g below, giving type, channel and program for record 2 of
    // keyboard 0.
    const Example examples[15] = {
        {0, 0, 0},  {3, 3, 3},  {1, 1, 1},  {2, 1, 1},  {3, 2, 2},     {0, 1, 0},  {0, 1, 0},      {0, 3, 5},
        {7, 1, 7},  {6, 2, 6},  {0, 16, 64}, {0, 1, 0}, {0, 1, 61},    {0, 10, 0}, {0x12, 3, 0x12},
    };
    // The same record is rewritten on each pass and the window is shown anew, so each picture
    // shows only that group's values.
    for (int g = 0; g < 15; ++g) {
        pistonInfo& record = modMcuGlobals::pistonArray2[0][2];
        record.functionGroup(g);
        record.functionType(examples[g].type);
        record.midiChannel(examples[g].channel);
        record.programNumber(examples[g].program);
        // Only group 9 also turns on the bank-select fields.
        if (g == 9) {
            record.bankSelMSBFlag = true;
            record.bankSelMSB = 5;
            record.bankSelProgramFlag = true;
        }
        piston->piston_manual = 0;
        piston->piston_index = 2;
        piston->show();
        // Zero-padded two-digit names keep the files in group order, group00 to group14.
        save(piston, qPrintable(QStringLiteral("frmPiston_group%1").arg(g, 2, 10, QLatin1Char('0'))));
        piston->hide();
    }
    // A second record, on keyboard 1, so that the window is shown over the 20-button row.
    modMcuGlobals::pistonArray2[1][0].functionGroup(7);
    modMcuGlobals::pistonArray2[1][0].midiChannel(2);
    modMcuGlobals::pistonArray2[1][0].programNumber(12);
    piston->piston_manual = 1;
    piston->piston_index = 0;
    piston->show();
    save(piston, "frmPiston_20button");
    piston->hide();

    // The keyboard settings of the top keyboard, one picture per pane.
    for (int c = 0; c < 16; ++c) {
        const auto slot = static_cast<std::size_t>(modMcuGlobals::channelSlot(0, c));
        modMcuGlobals::transposeArray[slot] = static_cast<std::uint8_t>(36 + (c % 5) - 2);
        modMcuGlobals::velocityArray[slot] = static_cast<std::uint8_t>(c % 3 == 0 ? 255 : 100);
        modMcuGlobals::shoeArray[slot].expressionOn(c % 4 == 1 ? 1 : 0);
        modMcuGlobals::shoeArray[slot].channel(c % 3);
        modMcuGlobals::shoeArray[slot].volumeControl(c % 2);
    }
    k.channels(0x0F3F);
    k.MidiChOffVel_EE = 0x0102;
    k.keyboardConfig(0x5B);
    k.ConfigEnable_NEW_EE = 4;
    k.archiveInput(1);
    k.archiveChannel(9);
    k.ANALOG_SUSTAIN_EE = 129;
    k.RX_MIDI_CHANNEL_ID_EE = 0x80 | 15;
    frmMIDIChannels* settings = frmMIDIChannels::frmMIDIChannels_();
    settings->show();
    save(settings, "frmMIDIChannels_channels");
    // Tabs are switched by calling the action directly, so each pane is drawn before it is
    // grabbed.
    settings->tabMidiChannels_Action(1);
    save(settings, "frmMIDIChannels_general");
    settings->tabMidiChannels_Action(2);
    save(settings, "frmMIDIChannels_special");
    settings->hide();

    // Lists whatever MIDI ports this machine has; none is fine.
    save(frmMIDISetup::frmMIDISetup_(), "frmMIDISetup");
    save(frmDebug::frmDebug_(), "frmDebug");

    // The box returned here is deleted once its picture is saved.
    QMessageBox* about = frmMain::makeAboutBox();
    about->show();
    save(about, "aboutBox");
    delete about;
    // Returns 0 even when some saves failed; failures show only on stderr.
    return 0;
}

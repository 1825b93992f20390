// What a transfer ends with stays in view until the user has seen it: only a
// plain success hides itself after its display, and the display counts only
// while the window can be seen. A window the user closed stays closed.

#include "chain_fixture.h"

#include "app/ZULConfig2x.h"
#include "app/periodic_task.h"
#include "midi/frmMIDISetup.h"
#include "support/modal_answer.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>

#include <tuple>

using namespace zultest;
namespace g = modMcuGlobals;
namespace pt = periodicTask;

namespace {

// A file of two keyboards, other than the console held.
std::vector<std::string> otherFile()
{
    return {normalBlock(1, true, 3), normalBlock(2, true, 3)};
}

class OutcomesInView : public ChainTransferTest {
protected:
    void SetUp() override
    {
        ChainTransferTest::SetUp();
        holdConsole();
        modSysex::showManuals();
        // As after the set-up's OK: made, and hidden. Made by the first
        // tick, it would show and, activated, hide the status window.
        frmMIDISetup::frmMIDISetup_()->hide();
        QCoreApplication::processEvents();
    }

    void run(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            step();
    }
    QString shownText() const { return frmStatus::frmStatus_()->txtStatus()->toPlainText(); }
    bool displayOver() const { return pt::lastState == g::SuccessShown; }
};

class Outcome;

struct OutcomeCase {
    const char* name;
    void (*run)(Outcome&);
    const char* line;   // the outcome's line, or its start
    bool staysInView;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class Outcome : public OutcomesInView, public ::testing::WithParamInterface<OutcomeCase> {
public:
    void failFirstRowOfManual1() { failRowsOf({{1, 1}}); }
    void writeUntilManual1IsWritten()
    {
        g::writeChanges();
        const int write = g::operationSerial;
        ASSERT_TRUE(runUntil([&] {
            const g::ManualRows& m = g::manualRows[write][0];
            return m.queued > 0 && m.served == m.queued;
        }));
    }
    void open()
    {
        writeFile(QStringLiteral("other.zul"), fileOf(otherFile()));
        loadFrom(QStringLiteral("other.zul"));
    }
    void save() { saveTo(QStringLiteral("saved.zul")); }
    void readAWhile()
    {
        frmMain::frmMain_()->loadOrgan();
        ASSERT_TRUE(runUntil([] { return g::currentKeyboard == 2; }));
        ASSERT_TRUE(g::transferRunning());
    }
    bool toTheEnd() { return runUntilSuccessShown(); }
};

const OutcomeCase kOutcomes[] = {
    {"AWriteWithALostRow",
     [](Outcome& o) {
         o.failFirstRowOfManual1();
         g::writeChanges();
         ASSERT_TRUE(o.toTheEnd());
     },
     "Not all data reached the ZUL: 1 message(s) could not be sent.", true},
    {"OpenDuringAWrite",
     [](Outcome& o) {
         o.writeUntilManual1IsWritten();
         o.open();
         ASSERT_TRUE(o.toTheEnd());
     },
     "The write to the ZUL was stopped. Written in full: Manual #1.", true},
    {"DocsDuringARead",
     [](Outcome& o) {
         o.readAWhile();
         docsWithoutABrowser();
         ASSERT_TRUE(o.toTheEnd());
     },
     "No browser could open the documentation.", true},
    {"SaveDuringARead",
     [](Outcome& o) {
         o.readAWhile();
         o.save();
         ASSERT_TRUE(o.toTheEnd());
     },
     "ZUL configuration data successfully written to a file!", true},
    {"APlainRead",
     [](Outcome& o) {
         frmMain::frmMain_()->loadOrgan();
         ASSERT_TRUE(o.toTheEnd());
     },
     "Configuration data successfully loaded from ZUL!", false},
    {"APlainWrite",
     [](Outcome& o) {
         g::writeChanges();
         ASSERT_TRUE(o.toTheEnd());
     },
     "Configuration data successfully written to the ZUL!", false},
};

}  // namespace

TEST_P(Outcome, StaysInViewUntilClosedUnlessItIsAPlainSuccess)
{
    const OutcomeCase& c = GetParam();
    c.run(*this);
    if (HasFatalFailure())
        return;
    const QString line = QString::fromUtf8(c.line);
    ASSERT_TRUE(shownText().contains(line)) << shownText().toStdString();

    run(100);
    EXPECT_TRUE(displayOver());
    EXPECT_TRUE(mnuSave()->isEnabled());
    EXPECT_EQ(frmStatus::isShown(), c.staysInView);
    if (!c.staysInView)
        return;
    EXPECT_TRUE(shownText().contains(line)) << shownText().toStdString();

    frmStatus::frmStatus_()->cmdClose()->click();
    run(50);
    EXPECT_FALSE(frmStatus::isShown());
}

INSTANTIATE_TEST_SUITE_P(Ends, Outcome, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

// The next command takes the window on: a plain success of its own hides again.
TEST_F(OutcomesInView, TheNextCommandTakesTheWindowOn)
{
    g::writeChanges();
    const int write = g::operationSerial;
    ASSERT_TRUE(runUntil([&] { return g::manualRows[write][0].served > 0; }));
    writeFile(QStringLiteral("other.zul"), fileOf(otherFile()));
    loadFrom(QStringLiteral("other.zul"));
    ASSERT_TRUE(runUntilSuccessShown());
    run(40);
    ASSERT_TRUE(frmStatus::isShown());

    saveTo(QStringLiteral("saved.zul"));
    run(2);
    EXPECT_EQ(frmStatus::statusText(), kSaved);
    EXPECT_TRUE(frmStatus::isShown());
    run(30);
    EXPECT_FALSE(frmStatus::isShown());
}

namespace {

struct ModalCase {
    const char* name;
    void (*open)(const std::function<void(QWidget*)>& inside);
};

void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.name; }

// Opens a modal window of the kind, runs `inside` while it is up, then
// closes it; fails the test if `inside` never ran.
void whileUp(QDialog& window, const std::function<void(QWidget*)>& inside)
{
    bool ran = false;
    ModalAnswerer answerer([&](QWidget* w) {
        if (w != &window)
            return dismissModal(w);
        if (!w->isActiveWindow() || ran)
            return;
        ran = true;
        inside(w);
        window.reject();
    });
    window.exec();
    EXPECT_TRUE(ran);
    QCoreApplication::processEvents();
}

const ModalCase kModals[] = {
    {"FileDialog",
     [](const std::function<void(QWidget*)>& inside) {
         QFileDialog dialog(nullptr, QStringLiteral("Open"));
         dialog.setOption(QFileDialog::DontUseNativeDialog);
         whileUp(dialog, inside);
     }},
    {"MessageBox",
     [](const std::function<void(QWidget*)>& inside) {
         QMessageBox box;
         box.setText(QStringLiteral("?"));
         whileUp(box, inside);
     }},
};

class EndingUnder : public OutcomesInView, public ::testing::WithParamInterface<ModalCase> {};

}  // namespace

// A read that ends while a modal window is up counts its display only once
// that window has closed.
TEST_P(EndingUnder, AModalWindowHoldsTheDisplayBack)
{
    main->loadOrgan();
    run(20);
    ASSERT_TRUE(frmStatus::isShown());
    GetParam().open([&](QWidget*) {
        ASSERT_TRUE(runUntilSuccessShown());
        run(100);
        EXPECT_FALSE(displayOver());
        EXPECT_TRUE(frmStatus::isShown());
    });
    run(10);
    EXPECT_TRUE(frmStatus::isShown());
    EXPECT_TRUE(frmStatus::statusText().endsWith(kRead));
    run(15);
    EXPECT_TRUE(displayOver());
    EXPECT_FALSE(frmStatus::isShown());
}

INSTANTIATE_TEST_SUITE_P(Modals, EndingUnder, ::testing::ValuesIn(kModals),
                         [](const auto& info) { return std::string(info.param.name); });

// A window the user closed stays closed: a showing asked for while it was in
// view under a modal window does not follow once the modal window closes, and
// the write's display ends.
TEST_F(OutcomesInView, AWindowClosedAfterAModalWindowStaysClosed)
{
    g::writeChanges();
    ASSERT_TRUE(runUntil([] { return g::currentKeyboard == 2; }));
    ASSERT_TRUE(frmStatus::isShown());
    QMessageBox settings;
    settings.setText(QStringLiteral("settings"));
    whileUp(settings, [&](QWidget*) {
        // The write steps on to its last manual, which asks to show the
        // window, and has that manual's answer.
        ASSERT_TRUE(runUntil([] { return g::currentKeyboard == 3 && g::state == g::IdentityRequested; }));
        ASSERT_TRUE(runUntil([] { return g::state != g::IdentityRequested; }));
    });
    ASSERT_TRUE(frmStatus::isShown());
    frmStatus::frmStatus_()->cmdClose()->click();

    ASSERT_TRUE(runUntil([&] { return displayOver(); }));
    EXPECT_TRUE(frmStatus::statusText().endsWith(kWritten));
    EXPECT_TRUE(mnuSave()->isEnabled());
    QMessageBox later;
    later.setText(QStringLiteral("later"));
    whileUp(later, [](QWidget*) {});
    EXPECT_FALSE(frmStatus::isShown());
    EXPECT_FALSE(frmStatus::isDue());
}

// A command given while an earlier outcome is on display ends that display:
// from then on the window follows the command alone. Its refusal or failure
// stays in view until Close; its plain success hides after its own display.
namespace {

class CommandAfterAnOutcome;

struct EarlierCase {
    const char* name;
    bool write;
    const char* line;
};

struct LaterCase {
    const char* name;
    void (*run)(CommandAfterAnOutcome&);
    const char* line;
    bool staysInView;
};

void PrintTo(const EarlierCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const LaterCase& c, std::ostream* os) { *os << c.name; }

class CommandAfterAnOutcome : public OutcomesInView,
                              public ::testing::WithParamInterface<std::tuple<EarlierCase, LaterCase>> {
public:
    void openABadFile()
    {
        writeFile(QStringLiteral("bad.zul"), "not a console\n");
        loadFrom(QStringLiteral("bad.zul"));
    }
    void saveToAMissingFolder() { saveTo(QStringLiteral("missing/console.zul")); }
    void open()
    {
        writeFile(QStringLiteral("other.zul"), fileOf(otherFile()));
        loadFrom(QStringLiteral("other.zul"));
    }
    void save() { saveTo(QStringLiteral("saved.zul")); }
};

const EarlierCase kEarlier[] = {
    {"ARead", false, "Configuration data successfully loaded from ZUL!"},
    {"AWrite", true, "Configuration data successfully written to the ZUL!"},
};

const LaterCase kLater[] = {
    {"OpenOfABadFile", [](CommandAfterAnOutcome& t) { t.openABadFile(); }, "was not loaded.", true},
    {"SaveToAMissingFolder", [](CommandAfterAnOutcome& t) { t.saveToAMissingFolder(); }, "was not saved:", true},
    {"TheDocumentationLine", [](CommandAfterAnOutcome&) { docsWithoutABrowser(); },
     "No browser could open the documentation.", true},
    {"APlainOpen", [](CommandAfterAnOutcome& t) { t.open(); }, "successfully loaded from a file!", false},
    {"APlainSave", [](CommandAfterAnOutcome& t) { t.save(); }, "successfully written to a file!", false},
};

}  // namespace

TEST_P(CommandAfterAnOutcome, EndsItsDisplayAndTheWindowFollowsTheCommandAlone)
{
    const auto& [earlier, later] = GetParam();
    if (earlier.write)
        g::writeChanges();
    else
        frmMain::frmMain_()->loadOrgan();
    ASSERT_TRUE(runUntilSuccessShown());
    run(5);
    ASSERT_TRUE(frmStatus::isShown());
    ASSERT_FALSE(displayOver());
    ASSERT_TRUE(shownText().contains(QString::fromUtf8(earlier.line)));

    later.run(*this);
    run(2);
    const QString line = QString::fromUtf8(later.line);
    ASSERT_TRUE(shownText().contains(line)) << shownText().toStdString();
    EXPECT_FALSE(shownText().contains(QString::fromUtf8(earlier.line))) << shownText().toStdString();

    // Far past the end of either display.
    run(100);
    EXPECT_TRUE(displayOver());
    EXPECT_TRUE(mnuLoadFile()->isEnabled());
    if (!later.staysInView) {
        EXPECT_FALSE(frmStatus::isShown());
        return;
    }
    EXPECT_TRUE(frmStatus::isShown());
    EXPECT_TRUE(shownText().contains(line)) << shownText().toStdString();
    frmStatus::frmStatus_()->cmdClose()->click();
    run(50);
    EXPECT_FALSE(frmStatus::isShown());
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandAfterAnOutcome,
                         ::testing::Combine(::testing::ValuesIn(kEarlier), ::testing::ValuesIn(kLater)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).name) + "After" +
                                    std::get<0>(info.param).name;
                         });

// A failure stays until the next command, which takes the window on.
TEST_F(OutcomesInView, AFailureStaysUntilTheNextCommandWhoseSuccessHides)
{
    frmMain::frmMain_()->loadOrgan();
    ASSERT_TRUE(runUntilSuccessShown());
    writeFile(QStringLiteral("bad.zul"), "not a console\n");
    loadFrom(QStringLiteral("bad.zul"));
    run(100);
    ASSERT_TRUE(frmStatus::isShown());
    ASSERT_TRUE(shownText().contains(QStringLiteral("was not loaded."))) << shownText().toStdString();

    saveTo(QStringLiteral("saved.zul"));
    run(2);
    EXPECT_EQ(frmStatus::statusText(), kSaved);
    run(100);
    EXPECT_FALSE(frmStatus::isShown());
}

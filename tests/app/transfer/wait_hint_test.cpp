// The connection hint of a transfer that waits for an answer, against the
// simulated chain, tick by tick: it goes below what the window says, stays
// there through the later resends of the same wait, and goes once the unit
// answers or the transfer is taken over.

#include "status_in_view.h"

#include "app/periodic_task.h"

using namespace zultest;
namespace g = modMcuGlobals;

namespace {

const QString kTagHint = QStringLiteral(
    "Check your MIDI connections, make sure your ZUL is on and the output of your MIDI device chain is "
    "connected to the MIDI-IN of your PC.");
const QString kIdentityHint = QStringLiteral("Check your MIDI connections and make sure that your ZUL is turned on!");
const QString kRetrying = QStringLiteral("Retrying...");

struct WaitCase {
    const char* name;
    bool write;
    int waitState;
    bool tagWait;                      // otherwise the wait for unit 2's identity
    const QString* hint;
    std::vector<const char*> above;    // the whole text above the hint, the awaited step last
    std::vector<const char*> answered; // the manuals' lines that must stay in view
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class AWaitForAnAnswer : public StatusInViewTest, public ::testing::WithParamInterface<WaitCase> {
protected:
    void silence(bool silent)
    {
        if (GetParam().tagWait)
            chain.dropTag = silent;
        else
            chain.unit(2).silent = silent;
    }
    bool waiting() const
    {
        return g::state == GetParam().waitState && (GetParam().tagWait || g::currentKeyboard == 2);
    }
    // The text with the hint below it, the hint and the manuals in view.
    void expectHintBelow(const QString& above)
    {
        const WaitCase& c = GetParam();
        ASSERT_EQ(status(), above + u'\n' + *c.hint + u'\n' + kRetrying);
        const QStringList shown = linesInView();
        for (const QString& line : QStringList{*c.hint, kRetrying})
            EXPECT_TRUE(shown.contains(line)) << line.toStdString();
        for (const char* line : c.answered)
            EXPECT_TRUE(shown.contains(QString::fromUtf8(line))) << line;
    }
};

}  // namespace

TEST_P(AWaitForAnAnswer, KeepsTheHintBelowWhatTheWindowSaysUntilTheAnswer)
{
    const WaitCase& c = GetParam();
    QStringList aboveLines;
    for (const char* line : c.above)
        aboveLines << QString::fromUtf8(line);
    const QString above = aboveLines.join(u'\n');
    silence(true);
    startTransfer(c.write);
    ASSERT_TRUE(runUntil([&] { return status().endsWith(kRetrying); }, 1000)) << status().toStdString();
    ASSERT_TRUE(waiting());

    // Through the next resends of the same wait: at least three.
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(expectHintBelow(above));
        step();
        ASSERT_TRUE(waiting());
    }

    // The unit answers the next resend; to that answer, nothing changes.
    silence(false);
    for (int i = 0; waiting(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(expectHintBelow(above));
        ASSERT_LT(i, 40);
        step();
    }
    step();
    EXPECT_FALSE(status().contains(*c.hint)) << status().toStdString();
    EXPECT_FALSE(status().contains(kRetrying));
    EXPECT_TRUE(status().startsWith(above)) << status().toStdString();

    ASSERT_TRUE(runUntilSuccessShown());
    EXPECT_TRUE(status().endsWith(c.write ? kWritten : kRead)) << status().toStdString();
    EXPECT_FALSE(status().contains(*c.hint));
}

INSTANTIATE_TEST_SUITE_P(
    Waits, AWaitForAnAnswer,
    ::testing::Values(
        WaitCase{"TheTagOfARead", false, g::TagSent, true, &kTagHint, {"Testing cabling set-up..."}, {}},
        WaitCase{"TheTagOfAWrite", true, g::TagSent, true, &kTagHint, {"Testing cabling set-up..."}, {}},
        WaitCase{"Unit2sIdentityInARead",
                 false,
                 g::IdentityRequested,
                 false,
                 &kIdentityHint,
                 {"Testing cabling set-up...", "Number of manuals detected = 3",
                  "Requesting ZUL Program Data from Manual #1... ok"},
                 {"Requesting ZUL Program Data from Manual #1... ok"}},
        WaitCase{"Unit2sIdentityInAWrite",
                 true,
                 g::IdentityRequested,
                 false,
                 &kIdentityHint,
                 {"Requesting Configuration..", "Number of manuals detected = 3",
                  "Writing ZUL Program Data to Manual #1... ok", "Writing ZUL Program Data to Manual #2..."},
                 {"Writing ZUL Program Data to Manual #1... ok", "Writing ZUL Program Data to Manual #2..."}}),
    [](const auto& info) { return std::string(info.param.name); });

// A command that takes the waiting transfer over says what it stopped, and
// the hint of the stopped wait goes with it.
namespace {

struct TakeoverCase {
    const char* name;
    void (*run)(class HintOfAStoppedWait&);
};

void PrintTo(const TakeoverCase& c, std::ostream* os) { *os << c.name; }

class HintOfAStoppedWait : public StatusInViewTest, public ::testing::WithParamInterface<TakeoverCase> {
public:
    void open()
    {
        writeFile(QStringLiteral("other.zul"), fileOf({normalBlock(1, true, 3), normalBlock(2, true, 3)}));
        loadFrom(QStringLiteral("other.zul"));
    }
};

}  // namespace

TEST_P(HintOfAStoppedWait, GoesWithTheStopReport)
{
    chain.dropTag = true;
    startTransfer(false);
    ASSERT_TRUE(runUntil([&] { return status().endsWith(kRetrying); }, 1000));
    GetParam().run(*this);
    EXPECT_TRUE(status().startsWith(QStringLiteral("The read from the ZUL was stopped"))) << status().toStdString();
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(status().contains(kTagHint)) << i << ' ' << status().toStdString();
        step();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Takeovers, HintOfAStoppedWait,
    ::testing::Values(TakeoverCase{"Read", [](HintOfAStoppedWait&) { frmMain::frmMain_()->loadOrgan(); }},
                      TakeoverCase{"Write", [](HintOfAStoppedWait&) { g::writeChanges(); }},
                      TakeoverCase{"Open", [](HintOfAStoppedWait& t) { t.open(); }}),
    [](const auto& info) { return std::string(info.param.name); });

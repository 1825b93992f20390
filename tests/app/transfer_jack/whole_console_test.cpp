// Whole reads and writes through the real windows over a real JACK server,
// against the simulated chain: what the chain received, in order, what the
// model and the main window hold afterwards, and what the user read.

#include "support/console_over_jack.h"

#include <QLabel>

using namespace zultest;
namespace g = modMcuGlobals;

namespace {

struct ConsoleCase {
    const char* name;
    std::vector<int> idents;   // layout ident of keyboard 1, 2, ...
};

void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }

std::string hexOf(const std::string& spaced) { return modSysex::convertCharStringToText(modSysex::ConvertMessage(spaced)); }
std::string kb(int k) { return modSysex::hexStr(k) + " "; }

// A request sent again before its reply came is a resend; the order of
// requests is what counts.
std::vector<std::string> withoutResends(const std::vector<std::string>& messages)
{
    std::vector<std::string> out;
    for (const std::string& m : messages)
        if (out.empty() || out.back() != m)
            out.push_back(m);
    return out;
}

std::string blockOf(const ZulChain::Unit& unit) { return std::string(unit.block.begin(), unit.block.end()); }

// The unit's stored block and update count, read while the chain's worker leaves it alone.
std::pair<std::string, int> storedIn(ZulChainJack& face, int keyboard)
{
    std::pair<std::string, int> stored;
    face.withChain([&](ZulChain& chain) {
        stored = {blockOf(chain.unit(keyboard)), chain.unit(keyboard).programUpdates};
    });
    return stored;
}

class WholeConsole : public ConsoleOverJack, public ::testing::WithParamInterface<ConsoleCase> {
protected:
    // Waits until the chain has received `message` as the last of its messages.
    bool arrivedLast(const std::string& message)
    {
        for (int i = 0; i < 300; ++i) {
            const auto messages = receivedMessages();
            if (!messages.empty() && messages.back() == message)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    int count() const { return static_cast<int>(GetParam().idents.size()); }

    void readConsole()
    {
        makeChain(count(), [this](ZulChain& chain) {
            for (int k = 1; k <= count(); ++k)
                chain.unit(k).block = toArray(makeBlock(k, GetParam().idents[static_cast<size_t>(k - 1)], 7u * k));
        });
        command([this] { main->tbrMain1()->tbrLoadOrgan->trigger(); });
        ASSERT_TRUE(setupAnswered) << setupOffered;
        ASSERT_TRUE(runUntilSuccessShown()) << frmStatus::statusText().toStdString();
        // The last row has left the queue; its bytes may still be on the way.
        ASSERT_TRUE(arrivedLast(hexOf("f0 00 20 1c " + kb(count()) + "04 01 20 f7")));
    }

    static std::array<std::uint8_t, 256> toArray(const std::string& block)
    {
        std::array<std::uint8_t, 256> a{};
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = static_cast<std::uint8_t>(block[i]);
        return a;
    }
};

}  // namespace

TEST_P(WholeConsole, AReadBringsEveryBlockIntoTheModelAndTheRows)
{
    readConsole();
    if (HasFatalFailure())
        return;
    const int n = count();

    std::vector<std::string> expected{hexOf("f0 00 20 1c 7f 04 01 20 f7"), hexOf("f0 00 20 1c 7f 04 02 01 f7")};
    QString text = QStringLiteral("Testing cabling set-up...\nNumber of manuals detected = %1").arg(n);
    for (int k = 1; k <= n; ++k) {
        expected.push_back(hexOf("f0 7e " + kb(k) + "06 01 f7"));
        expected.push_back(hexOf("f0 00 20 1c " + kb(k) + "04 01 03 00 00 00 00 02 f7"));
        expected.push_back(hexOf("f0 00 20 1c " + kb(k) + "04 01 20 f7"));
        text += QStringLiteral("\nRequesting ZUL Program Data from Manual #%1... ok").arg(k);
    }
    text += QStringLiteral("\nConfiguration data successfully loaded from ZUL!");
    EXPECT_EQ(withoutResends(receivedMessages()), expected);
    EXPECT_EQ(frmStatus::statusText(), text);
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), "Loading Program Data from ZUL");
    EXPECT_EQ(g::heldKeyboards, n);
    EXPECT_EQ(g::numKeyboards, n);

    for (int k = 1; k <= n; ++k)
        EXPECT_EQ(modSysex::convertCharStringToText(composedBlock(k)),
                  modSysex::convertCharStringToText(storedIn(*face, k).first))
            << "keyboard " << k;

    EXPECT_FALSE(main->lblInstructions()->isVisible());
    EXPECT_EQ(main->lblLoadSource()->text(), "Loaded from manual(s)");
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const bool shown = r < n;
        EXPECT_EQ(main->picKeyboard(r)->isVisible(), shown);
        EXPECT_EQ(main->lblKeyboards(r)->isVisible(), shown);
        if (!shown)
            continue;
        EXPECT_EQ(main->lblKeyboards(r)->text(), QStringLiteral("Manual #%1").arg(n - r));
        const bool wide = GetParam().idents[static_cast<size_t>(r)] == 20;
        EXPECT_EQ(main->recPistons(r)->isVisible(), wide);
        EXPECT_EQ(main->recPistons20(r)->isVisible(), !wide);
        for (int p = 0; p < (wide ? 24 : 20); ++p) {
            BevelButton* button = wide ? main->cmdPiston(r * 24 + p) : main->cmdPiston20(r * 20 + p);
            const pistonInfo& piston = g::pistonArray2[static_cast<size_t>(r)][static_cast<size_t>(p)];
            EXPECT_EQ(button->hasBackColor(), piston.functionGroup() != 0) << p;
            EXPECT_EQ(button->toolTip(),
                      modSysex::pistonHelpTag(piston.functionGroup(), piston.programNumber(), piston.midiChannel()))
                << p;
        }
    }
}

TEST_P(WholeConsole, AWriteAfterAReadLeavesTheModelInEveryUnit)
{
    readConsole();
    if (HasFatalFailure())
        return;
    const int n = count();
    // Edits, as the settings windows would make them.
    for (int k = 1; k <= n; ++k) {
        g::keyboardArray[static_cast<size_t>(k - 1)].channels(0x0F0F ^ k);
        pistonInfo& p = g::pistonArray2[static_cast<size_t>(k - 1)][3];
        p.functionGroup(12);
        p.midiChannel(k);
        p.programNumber(100 + k);
    }
    const size_t before = receivedMessages().size();
    // The resend count carries over from the read; started afresh here, the
    // tag message is mostly answered before it is due again.
    periodicTask::retry_timer = 0;
    command([this] { main->tbrMain1()->tbrWriteOrgan->trigger(); });
    ASSERT_TRUE(runUntilSuccessShown()) << frmStatus::statusText().toStdString();
    ASSERT_TRUE(arrivedLast(hexOf("f0 00 20 1c " + kb(n) + "04 01 20 f7")));

    for (int k = 1; k <= n; ++k) {
        const auto [block, updates] = storedIn(*face, k);
        EXPECT_EQ(modSysex::convertCharStringToText(block), modSysex::convertCharStringToText(composedBlock(k)))
            << "keyboard " << k;
        EXPECT_EQ(updates, 4);
    }

    // What went out, by kind and keyboard.
    std::vector<std::string> kinds;
    const auto all = receivedMessages();
    const auto messages = withoutResends(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()));
    for (const std::string& m : messages) {
        if (m.rfind("f0 7e ", 0) == 0)
            kinds.push_back("identity " + m.substr(6, 2));
        else if (m.substr(15, 9) == "04 01 08 ")
            kinds.push_back("update " + m.substr(12, 2));
        else if (m.substr(15, 9) == "04 01 20 ")
            kinds.push_back("restart " + m.substr(12, 2));
        else if (m.substr(15, 9) == "04 02 01 ")
            kinds.push_back("tag");
        else
            kinds.push_back(m);
    }
    std::vector<std::string> expected{"restart 7f", "tag"};
    QString text = QStringLiteral("Requesting Configuration..\nNumber of manuals detected = %1").arg(n);
    for (int k = 1; k <= n; ++k) {
        expected.push_back("identity " + kb(k).substr(0, 2));
        for (int u = 0; u < 4; ++u)
            expected.push_back("update " + kb(k).substr(0, 2));
        expected.push_back("restart " + kb(k).substr(0, 2));
        text += QStringLiteral("\nWriting ZUL Program Data to Manual #%1... ok").arg(k);
    }
    text += QStringLiteral("\nConfiguration data successfully written to the ZUL!");
    EXPECT_EQ(kinds, expected);
    // A resend of the tag message, due when the chain's answer is slow to
    // come, puts its own line in place of the first one.
    QString shown = frmStatus::statusText();
    const QString resent = QStringLiteral("Testing cabling set-up...\n");
    if (shown.startsWith(resent))
        shown.replace(0, resent.size(), QStringLiteral("Requesting Configuration..\n"));
    EXPECT_EQ(shown, text);
    EXPECT_EQ(frmStatus::frmStatus_()->windowTitle(), "Writing Program Data to ZUL");
}

INSTANTIATE_TEST_SUITE_P(Consoles, WholeConsole,
                         ::testing::Values(ConsoleCase{"OneWide", {20}}, ConsoleCase{"OneNarrow", {19}},
                                           ConsoleCase{"Three", {20, 19, 20}},
                                           ConsoleCase{"Five", {19, 20, 20, 19, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

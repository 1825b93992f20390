// Any file text: the loader either refuses it, naming a line or saying that
// it holds no keyboard, or takes one to five keyboard lines of 256 to 260
// bytes. A file it takes, saved and loaded
// again, gives the same model, but for what the block reader and writer
// themselves settle (a layout ident other than 20 comes back as 19; a Bank
// Select piston read from the pairs of other functions may lose its program,
// and its pairs settle only on the second save); a second save and load
// change nothing more. Without a main window the piston buttons are left alone.
#include "app/configuration_file.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "support/config_file_blocks.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace g = modMcuGlobals;
namespace cf = configurationFile;

namespace {

// The model of keyboards 1 to count without what the first round may settle.
zultest::ModelSnapshot settled(zultest::ModelSnapshot m, std::int32_t count) {
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
        keyboardInfo& kb = m.keyboards[k];
        kb.MCU_EE_IDENT = kb.MCU_EE_IDENT == 20 ? 20 : 19;
        for (pistonInfo& r : m.pistons[k])
            if (r.functionGroup() == 9) r = pistonInfo{};
    }
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const cf::Contents contents = cf::check(text);
    if (!contents.accepted()) {
        if (!contents.lines.empty()) std::abort();
        if (!contents.refusal.startsWith(QStringLiteral("Line ")) &&
            contents.refusal != QStringLiteral("It holds no keyboard: a ZUL has 1 to 5."))
            std::abort();
        return 0;
    }
    if (contents.lines.empty() || contents.lines.size() > 5) std::abort();
    for (const std::string& line : contents.lines)
        if (line.size() < 256 || line.size() > 260) std::abort();

    const auto count = static_cast<std::int32_t>(contents.lines.size());
    cf::load(contents.lines);
    if (g::numKeyboards != count || g::heldKeyboards != count || g::currentKeyboard != count + 1) std::abort();
    const zultest::ModelSnapshot loaded;

    const QByteArray saved = cf::compose(count);
    if (saved.size() != 781 * count) std::abort();
    const cf::Contents again = cf::check(saved);
    if (!again.accepted() || again.lines.size() != contents.lines.size()) std::abort();
    cf::load(again.lines);
    if (!(settled(zultest::ModelSnapshot{}, count) == settled(loaded, count))) std::abort();

    const QByteArray second = cf::compose(count);
    cf::load(cf::check(second).lines);
    if (cf::compose(count) != second) std::abort();
    return 0;
}

// Any message in any state and operation: the dispatcher reads no byte past
// the message and keeps the transfer state within its values; without acting
// it changes nothing and names the message as when acting. The event loop
// runs after each input, as the editor's would, so memory stays flat.
#include "app/frmChoice.h"
#include "app/frmStatus.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>

namespace g = modMcuGlobals;

namespace {

// What a message may change when the dispatcher acts on it.
auto observable() {
    return std::make_tuple(g::state, g::organOperation, g::currentKeyboard, g::numKeyboards,
                           g::partialProgramMessage, g::ProgramMessageSize,
                           frmChoice::frmChoice_()->midiOutQueue()->rowCount(),
                           frmStatus::statusText(), modSysex::pendingConversionErrors.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(*argc, *argv);
    g::initApp();
    modSysex::init_TVQ();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int states[] = {0, 1, 11, 27, 28, 40, 42, 43, 44, 45, 61, 62};
    if (size < 4) return 0;
    g::state = states[data[0] % 12];
    g::organOperation = data[1] % 6;
    g::currentKeyboard = data[2] % 7;
    g::numKeyboards = data[3] % 7;
    g::ExpectedMessageSize = 256;
    const std::string message(reinterpret_cast<const char*>(data + 4), size - 4);
    const auto before = observable();
    const QString looked = modSysex::ProcessMessage(message, false);
    if (observable() != before) std::abort();
    if (modSysex::ProcessMessage(message, true) != looked) std::abort();
    bool known = false;
    for (int s : states) known = known || g::state == s;
    if (!known || g::numKeyboards < 0 || g::numKeyboards > 6) std::abort();

    // Nothing serves the queue here, and no one would answer the boxes.
    ListBox* queue = frmChoice::frmChoice_()->midiOutQueue();
    while (queue->rowCount() > 0) queue->takeOldestRow();
    modSysex::pendingConversionErrors.clear();
    frmStatus::transferText(QString());
    if (g::partialProgramMessage.size() > 4096) g::partialProgramMessage.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return 0;
}

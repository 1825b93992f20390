#include "app/frmStatus.h"
#include "app/transfer_control.h"
#include "model/modMcuGlobals.h"
#include "protocol/modSysex.h"
#include "protocol/protocol_internal.h"
#include "ui/main_window/frmMain.h"
#include "ui/main_window/keyboard_rows.h"
#include "ui/settings_reload.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

namespace modSysex {

namespace g = modMcuGlobals;
using detail::byteAt;

namespace {

// True when the message holds `pattern` from position pos (from 1); a message
// too short for it never matches.
bool matchAt(const std::string& message, size_t pos, const std::string& pattern) {
    return message.size() >= pos - 1 + pattern.size() &&
           message.compare(pos - 1, pattern.size(), pattern) == 0;
}

QString num(int64_t v) { return QString::number(v); }

// Field at position pos (from 1), 0 where the message has ended: the end byte
// of a short message is not read as one of its fields.
int fieldAt(const std::string& message, int pos) {
    const bool ended = !message.empty() && static_cast<unsigned char>(message.back()) == 0xF7;
    return pos < static_cast<int>(message.size()) || !ended ? byteAt(message, pos) : 0;
}

bool lastKeyboardDone() { return g::currentKeyboard > 5 || g::currentKeyboard > g::numKeyboards; }

// Set when a response of the block being gathered decoded badly.
bool blockFaulty = false;
bool errorBoxScheduled = false;

void scheduleConversionErrors() {
    if (errorBoxScheduled || QCoreApplication::instance() == nullptr) return;
    errorBoxScheduled = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { showPendingConversionErrors(); });
}

void handleTagReply(int value) {
    const int count = value - 1;
    if (count >= 1 && count <= 5) {
        g::numKeyboards = count;
        frmStatus::transferLine(QStringLiteral("Number of manuals detected = ") + num(count));
        if (g::organOperation == g::WriteToDevice && count != g::heldKeyboards) {
            // Each block belongs to its keyboard: a chain of another size
            // would get blocks meant for other keyboards, or stale ones.
            g::state = g::Idle;
            frmStatus::transferWarning(QStringLiteral("The ZUL has ") + num(count) +
                                       QStringLiteral(" manual(s), but the configuration holds ") +
                                       num(g::heldKeyboards) + QStringLiteral(". Nothing was written to the ZUL."));
            return;
        }
        g::currentKeyboard = 1;
        g::state = g::IdentifyKeyboard;
    } else {
        // The count of the last good reply stays; the tag message is sent again.
        frmStatus::transferWarning(
            QStringLiteral("Invalid number of manuals detected. A valid ZUL can't be found!"));
    }
}

void endInterruptedTransfer() {
    g::state = g::Idle;
    frmStatus::transferWarning(QStringLiteral("ZUL data transfer interrupted!"));
}

// Puts a finished read's console in place, as a file's is: keyboard by
// keyboard, each with its identity, then the rows.
void landReadConsole(int32_t count) {
    for (int32_t k = 1; k <= count; ++k) {
        const g::ReadKeyboard& read = g::readKeyboards[static_cast<size_t>(k - 1)];
        g::keyboardArray[static_cast<size_t>(k - 1)].ConfigId = 0;
        if (!read.identity.empty()) handleGlobalIdResponse(read.identity);
        g::currentKeyboard = k;
        handleMcuProgram(read.block, 0);
    }
    g::currentKeyboard = count + 1;
    g::heldKeyboards = count;
    g::readKeyboards = {};
    showManuals();
    frmMain* w = frmMain::frmMain_();
    w->lblLoadSource()->setText(QStringLiteral("Loaded from manual(s)"));
    w->lblLoadSource()->setVisible(true);
    settingsReload::readLanded();
}

void handleIdentityReply(const std::string& message) {
    if (g::organOperation != g::LoadFromDevice) handleGlobalIdResponse(message);
    if (g::organOperation == g::WriteToDevice) {
        frmStatus::progressOk(frmStatus::Progress::Writing, g::currentKeyboard);
        g::state = g::WriteIdentified;
        // The write step moves the state on, to the next keyboard or Finished.
        g::raiseQuestionBox();
    } else if (g::organOperation == g::LoadFromDevice) {
        if (g::currentKeyboard >= 1 && g::currentKeyboard <= 5)
            g::readKeyboards[static_cast<size_t>(g::currentKeyboard - 1)].identity = message;
        g::state = g::ReadIdentified;
    } else {
        // A file command took over between the steps of a device transfer.
        endInterruptedTransfer();
    }
}

void handleProgramResponse(const std::string& message) {
    if (g::state == g::ProgramRequested) {
        g::ProgramMessageSize = 0;
        g::partialProgramMessage.clear();
        blockFaulty = false;
    }
    const std::string data =
        message.size() > 12 ? message.substr(11, message.size() - 12) : std::string();
    EightForSevenErrors errors;
    const std::string decoded = convertCharFromEightForSeven(data, &errors);
    if (!errors.positions.empty()) {
        // A message box here would stop the receive poll; it waits until the poll is over.
        pendingConversionErrors.push_back(conversionErrorText(errors.positions.front(), data));
        scheduleConversionErrors();
    }
    if (!errors.positions.empty() || decoded.size() != 64) blockFaulty = true;
    g::partialProgramMessage += decoded;
    g::ProgramMessageSize = static_cast<double>(g::partialProgramMessage.size());

    if (g::organOperation == g::LoadFromDevice && blockFaulty) {
        // A damaged block must not reach the model; the unit is restarted as after any read.
        sendMcuReboot(g::currentKeyboard);
        g::state = g::Idle;
        frmStatus::transferWarning(QStringLiteral("Invalid program data received from Manual #") +
                                   num(g::currentKeyboard) + QStringLiteral(". Loading from ZUL aborted!"));
        return;
    }
    if (g::ProgramMessageSize < g::ExpectedMessageSize) {
        g::state = g::ProgramPartial;
        return;
    }
    if (g::organOperation != g::LoadFromDevice) return;
    if (g::currentKeyboard >= 1 && g::currentKeyboard <= 5)
        g::readKeyboards[static_cast<size_t>(g::currentKeyboard - 1)].block = g::partialProgramMessage;
    g::readyFlag = true;
    sendMcuReboot(g::currentKeyboard);
    g::currentKeyboard += 1;
    if (lastKeyboardDone()) {
        landReadConsole(g::currentKeyboard - 1);
        g::enterFinished();
    } else {
        g::state = g::IdentifyKeyboard;
    }
}

}  // namespace

QString ProcessMessage(const std::string& message, bool actOnMessage) {
    if (CHR_QZ.empty()) init_TVQ();
    auto at = [&message](int pos) { return fieldAt(message, pos); };

    if (matchAt(message, 1, CHR_QZ)) {
        if (matchAt(message, 1, CHR_LOOPBACK_MESSAGE)) return QStringLiteral("PC: LOOPBACK TEST MESSAGE");
        if (matchAt(message, 1, CHR_TAG_MESSAGE)) {
            if (actOnMessage && g::state == g::TagSent) handleTagReply(at(8));
            return QStringLiteral("PC: ZUL TAG MESSAGE, value=") + num(at(8));
        }
        if (matchAt(message, 6, CHR_MCU_PROGRAM_REQUEST)) return QStringLiteral("PC: PROGRAM_REQUEST");
        if (matchAt(message, 6, CHR_MCU_PROGRAM_RESPONSE)) {
            if (actOnMessage && (g::state == g::ProgramRequested || g::state == g::ProgramPartial))
                handleProgramResponse(message);
            return QStringLiteral("MCU: PROGRAM_RESPONSE");
        }
        if (matchAt(message, 6, CHR_MCU_PROGRAM_UPDATE)) return QStringLiteral("PC: PROGRAM_UPDATE");
        if (matchAt(message, 6, CHR_MCU_REBOOT)) return QStringLiteral("PC: ZUL_RESTART, device=") + num(at(5));
        return QStringLiteral("TVQ_QZ");
    }
    if (!message.empty() && at(1) == 0xFA) return QStringLiteral("PC: MIDI Start");
    const std::string universal = CHR_GLOBAL_ID_REQUEST.substr(0, 2);
    if (matchAt(message, 1, universal) && matchAt(message, 4, CHR_GLOBAL_ID_REQUEST.substr(3, 2)))
        return QStringLiteral("PC: Global ID request, device=") + num(at(3));
    if (matchAt(message, 1, CHR_GLOBAL_ID_RESPONSE.substr(0, 2)) &&
        matchAt(message, 4, CHR_GLOBAL_ID_RESPONSE.substr(3, 2))) {
        if (actOnMessage && g::state == g::IdentityRequested) handleIdentityReply(message);
        return QStringLiteral("MCU: Global ID response, device=") + num(at(3));
    }
    return QStringLiteral("Unknown message type: ") +
           QString::fromLatin1(convertCharStringToText(message));
}

void handleGlobalIdResponse(const std::string& message) {
    const int d = fieldAt(message, 3);
    if (d < 1 || d > 5) return;
    keyboardInfo& kb = g::keyboardArray[static_cast<size_t>(d - 1)];
    kb.ProgramNumHi = static_cast<uint8_t>(fieldAt(message, 19));
    kb.ProgramNumLo = static_cast<uint8_t>(fieldAt(message, 20));
    kb.ConfigId = static_cast<uint8_t>(fieldAt(message, 21));
    kb.Year = static_cast<uint8_t>(fieldAt(message, 13));
    kb.Month = static_cast<uint8_t>(fieldAt(message, 14));
    kb.Day = static_cast<uint8_t>(fieldAt(message, 15));
    // Units that report 0.2 carry firmware 3.4 of 2011/12/11.
    if (kb.ProgramNumHi == 0 && kb.ProgramNumLo == 2) {
        kb.ProgramNumHi = 3;
        kb.ProgramNumLo = 4;
        kb.Year = 11;
        kb.Month = 12;
        kb.Day = 11;
    }
}

void showManuals() {
    for (int32_t r = 0; r <= 4; ++r) g::createControls(r, r < g::heldKeyboards);
    frmMain* w = frmMain::frmMain_();
    w->shaInstructions()->setVisible(false);
    w->lblInstructions()->setVisible(false);
}

void showPendingConversionErrors() {
    errorBoxScheduled = false;
    std::vector<QString> texts;
    texts.swap(pendingConversionErrors);
    for (const QString& text : texts) {
        QMessageBox box;
        box.setObjectName(QStringLiteral("conversionErrorBox"));
        box.setText(text);
        box.exec();
    }
}

}  // namespace modSysex

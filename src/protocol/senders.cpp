#include "protocol/modSysex.h"

#include "app/frmChoice.h"
#include "app/frmStatus.h"
#include "app/transfer_control.h"
#include "model/modMcuGlobals.h"

namespace modSysex {

namespace g = modMcuGlobals;

void sendMidiMessage(const std::string& message) {
    if (!g::midiSetup) g::checkMIDIPorts();
    g::queueRow(convertCharStringToText(message));
}

void ConvertMessageAndSend(const std::string& text) {
    std::string message = ConvertMessage(text);
    if (static_cast<unsigned char>(message.back()) != 0xF7) message += '\xF7';
    sendMidiMessage(message);
}

void sendGlobalIDRequest(int32_t device) {
    // The coming reply, not an older one, is what the version window shows. A
    // read keeps its replies aside until its console is whole.
    if (device >= 1 && device <= 5 && g::organOperation != g::LoadFromDevice)
        g::keyboardArray[device - 1].ConfigId = 0;
    std::string text = "F0 7E 00 06 01 ";
    g::MidAssign(text, 7, 2, hexStr(device));
    ConvertMessageAndSend(text);
    g::state = g::IdentityRequested;
}

void sendStartTagging(bool quiet) {
    if (!quiet) frmStatus::transferText(QStringLiteral("Testing cabling set-up..."));
    // Each unit adds one; in loopback nothing does, so one unit is faked.
    ConvertMessageAndSend("F0 00 20 1c 7f 04 02 " + hexStr(g::loopbackFlag ? 2 : 1));
    g::state = g::TagSent;
}

void sendMcuReboot(int32_t device) {
    ConvertMessageAndSend("f0 00 20 1c " + hexStr(device) + " 04 01 20 ");
}

void sendMcuProgramRequest(int32_t device, double page) {
    frmStatus::transferTitle(frmStatus::Title::LoadingFromZul);
    frmStatus::progressLine(frmStatus::Progress::Reading, g::currentKeyboard);
    g::ExpectedMessageSize = 256;
    ConvertMessageAndSend("f0 00 20 1c " + hexStr(device) + " 04 01 03 " +
                          convertCharStringToText(addressString(page * 256, 3)) + "00 02");
    g::state = g::ProgramRequested;
}

void sendMcuProgramUpdate(int32_t device, int32_t page) {
    // Fresh every call, so nothing of the previous keyboard is sent again.
    std::string block(260, '\xFF');
    composeZulConfig(block);
    sendOneProgramUpdate(device, page, block);
}

void sendOneProgramUpdate(int32_t device, double page, std::string& block) {
    if (CHR_QZ.empty()) init_TVQ();
    for (int chunk = 1; chunk <= 4; ++chunk) {
        const size_t offset = static_cast<size_t>(chunk - 1) * 64;
        std::string data = offset < block.size() ? block.substr(offset, 64) : std::string();
        data.resize(64, '\xFF');  // a short block sends the buffer's fill value
        std::string message = CHR_QZ;
        message += static_cast<char>(device & 0xFF);
        message += CHR_MCU_PROGRAM_UPDATE;
        message += std::string(2, '\0');
        message += addressString(page * 256 + static_cast<double>(offset), 3);
        message += '\x4A';
        message += convertCharToEightForSeven(data);
        message += '\xF7';
        sendMidiMessage(message);
    }
}

// The ports are opened by the MIDI set-up window; these stay empty.
void MIDIInOpen() {}
void MIDIOutOpen() {}
void MIDIReset() {}

void MIDIInClose() { g::midiSetup = false; }

}  // namespace modSysex

#pragma once
// The MIDI set-up window: the user picks the MIDI input (fed by the end of
// the controller chain) and output (into the chain); "OK" opens them. The
// same one instance carries the receive poll with the framing of received
// messages and the send of one message, so the rest of the editor reaches
// MIDI only through it. Only ever hidden, never closed.

#include "app/Controls.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <cstdint>
#include <string>
#include <vector>

class frmMIDISetup : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 326;
    static constexpr int kHeight = 166;

    // The one set-up window, created on first use; a new one shows at once.
    static frmMIDISetup* frmMIDISetup_();
    // True once the window exists; never creates it.
    static bool isCreated();

    // Shows the window modally; returns once "OK" or "Cancel" has hidden it.
    void ShowModal();

    // Control accessors.
    QPushButton* CmdCancel() const { return CmdCancel_; }
    QPushButton* CmdOk() const { return CmdOk_; }
    QLabel* lblMIDISetup() const { return lblMIDISetup_; }
    RoundRectangle* RoundRectangle1() const { return RoundRectangle1_; }
    QLabel* Label1() const { return Label1_; }
    QComboBox* ComboMidiIn() const { return ComboMidiIn_; }
    QLabel* Label2() const { return Label2_; }
    QComboBox* ComboMidiOut() const { return ComboMidiOut_; }

    void CmdCancel_Action();
    void CmdOk_Action();
    void Event_Open();
    void Event_Activate();
    void cmdCancel_Click();
    void cmdOK_Click();
    void Form_Load_event();

    // One message (byte string) to the chosen output, asynchronously, when
    // send. Gives the platform's status: 0 when the send was taken (or when
    // there was nothing to send).
    std::int32_t writeSysex(const std::string& message, bool send);
    // One receive poll: hands at most one framed message to the dispatcher.
    // When received bytes were dropped during a transfer, the status window
    // says so once per transfer, and an open monitor shows every loss.
    void receiveData();
    void CloseDevices();
    // The chosen input's way from its source, connected again when its
    // source came back under its name; true while it stands. When report is
    // set and its source is away or refuses it, the status window says so
    // once, until it stands again or a new set-up is made.
    bool checkInput(bool report);

    // Whether the window holds both ports of its set-up open; never creates it.
    static bool portsOpen();
    // A new transfer starts: its first loss of received bytes is reported
    // again. The poll also re-arms by itself whenever no transfer runs.
    static void rearmLossReport();

    // Endpoint of each device row; element 0 (the prompt) is -1.
    std::vector<std::int32_t> MidiInIndexes;
    std::vector<std::int32_t> MidiOutIndexes;
    std::int32_t sr = 0;  // source the input port is connected to
    std::int32_t sw = 0;  // destination every send goes to
    bool midiActive = false;
    std::int32_t MyMIDIClientRef = 0;
    std::int32_t MyMIDIInPortRef = 0;
    std::int32_t MyMIDIOutPortRef = 0;

    // Escape does nothing; the platform's close is Cancel (closeEvent).
    void reject() override {}

protected:
    bool OpenReadDevice(std::int32_t source, const std::string& kind);
    bool OpenWriteDevice(std::int32_t destination, const std::string& kind);
    // Frames one message from start among count unread bytes into message
    // (left empty when none is complete); gives the bytes consumed.
    std::int32_t MIDIPacketAnalysis(std::int32_t start, std::int32_t count, std::string& message);
    // The ring side of one poll, under the ring's lock: the framed message
    // taken out of the ring, or empty.
    std::string takeMessage();

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    frmMIDISetup();
    void Layout();
    void CreateControls();
    void CreateControls0();
    void addRows(std::int32_t endpoint, bool input);
    void noteLostBytes();

    QPushButton* CmdCancel_ = nullptr;
    QPushButton* CmdOk_ = nullptr;
    QLabel* lblMIDISetup_ = nullptr;
    RoundRectangle* RoundRectangle1_ = nullptr;
    QLabel* Label1_ = nullptr;
    QComboBox* ComboMidiIn_ = nullptr;
    QLabel* Label2_ = nullptr;
    QComboBox* ComboMidiOut_ = nullptr;
    bool polling_ = false;
    bool serverReported_ = false;
    bool inputLostReported_ = false;
    // Dropped-byte count at the last poll (-1 before the first), and
    // whether this transfer's loss has been reported.
    static inline std::int64_t lossSeen_ = -1;
    static inline bool lossReported_ = false;

    static inline QPointer<frmMIDISetup> instance_;

    friend class frmMIDISetupTestAccess;
};

#pragma once
// Shared steps of the keyboard settings window tests: the window over a
// started main window, showing it for a keyboard, and a copy of every model
// value the window could touch.

#include "model/modMcuGlobals.h"
#include "ui/keyboard_settings/frmMIDIChannels.h"
#include "ui/main_window/frmMain.h"
#include "support/main_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kbtest {

namespace g = modMcuGlobals;

// The main window builds the model and the lists the window's popups show.
inline frmMIDIChannels* settings()
{
    zultest::openMainWindow();
    return frmMIDIChannels::frmMIDIChannels_();
}

inline keyboardInfo& keyboard(int division)
{
    return g::keyboardArray[static_cast<std::size_t>(division)];
}

inline std::size_t slot(int division, int channel)
{
    return static_cast<std::size_t>(g::channelSlot(division, channel));
}

// Shows the window without modality, as a new showing: it loads keyboard
// `division`.
inline frmMIDIChannels* showFor(int division)
{
    frmMIDIChannels* w = settings();
    w->hide();
    g::currentDivision = division;
    w->show();
    return w;
}

// Every model value the window could write, for all five keyboards, and the
// fields it must never touch.
inline std::vector<int> modelValues()
{
    std::vector<int> v;
    for (int k = 0; k < 5; ++k) {
        const keyboardInfo& kb = keyboard(k);
        for (int x : {int(kb.intChannels), int(kb.byteArchiveInput), int(kb.byteArchiveChannel),
                      int(kb.byteKeyboardConfig), int(kb.MidiChOffVel_EE), int(kb.ANALOG_SUSTAIN_EE),
                      int(kb.ConfigEnable_NEW_EE), int(kb.RX_MIDI_CHANNEL_ID_EE), int(kb.MCU_EE_IDENT),
                      int(kb.ConfigId), int(kb.ProgramNumHi), int(kb.ProgramNumLo), int(kb.Year), int(kb.Month),
                      int(kb.Day)})
            v.push_back(x);
        for (int p = 0; p < 25; ++p) {
            const pistonInfo& piston = g::pistonArray2[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)];
            v.push_back(piston.functionGroup());
            v.push_back(piston.midiChannel());
        }
    }
    for (int s = 0; s < 81; ++s) {
        const shoeInfo& shoe = g::shoeArray[static_cast<std::size_t>(s)];
        v.push_back(shoe.byteChannel);
        v.push_back(shoe.boolExpressionOn);
        v.push_back(shoe.boolVolumeControl);
        v.push_back(g::transposeArray[static_cast<std::size_t>(s)]);
        v.push_back(g::velocityArray[static_cast<std::size_t>(s)]);
    }
    return v;
}

// Gives every keyboard and channel slot distinct values, all of which the
// window's controls can show.
inline void fillModel()
{
    for (int k = 0; k < 5; ++k) {
        keyboardInfo& kb = keyboard(k);
        kb.channels(0x1234 * (k + 1) + 0x0101);
        kb.archiveInput(k % 4);
        kb.archiveChannel(3 * k + 1);
        kb.keyboardConfig(0x21 * (k + 1));
        kb.MidiChOffVel_EE = static_cast<std::uint16_t>(0x0F0F ^ (0x1111 * k));
        kb.ANALOG_SUSTAIN_EE = static_cast<std::uint8_t>(k % 4 == 0 ? 127 : 128 + k % 4);
        kb.ConfigEnable_NEW_EE = static_cast<std::uint8_t>(k % 8);
        kb.RX_MIDI_CHANNEL_ID_EE = static_cast<std::uint8_t>(0x80 | (k + 2));
        kb.ConfigId = static_cast<std::uint8_t>(k);
        for (int c = 0; c < 16; ++c) {
            const std::size_t s = slot(k, c);
            g::transposeArray[s] = static_cast<std::uint8_t>(20 + 5 * k + c);
            g::velocityArray[s] = static_cast<std::uint8_t>((c % 2 ? 128 : 0) + 10 + 7 * k + c);
            g::shoeArray[s].expressionOn((c + k) % 3 != 0);
            g::shoeArray[s].channel((c + 2 * k) % 3);
            g::shoeArray[s].volumeControl((c + k) % 2);
        }
    }
}

inline void pressKey(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// The selected row's text, or "" for no row.
inline QString shown(QComboBox* menu)
{
    return menu->currentIndex() < 0 ? QString() : menu->currentText();
}

}  // namespace kbtest

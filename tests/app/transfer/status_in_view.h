#pragma once
// What the status window lets the user read, with the events between two
// ticks handled as in the running editor: there the scroll bar shows or
// hides and the text wraps anew only once the text area is laid out.

#include "chain_fixture.h"

#include "midi/frmMIDISetup.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>

namespace zultest {

class StatusInViewTest : public ChainTransferTest {
protected:
    void SetUp() override
    {
        ChainTransferTest::SetUp();
        // As after the set-up's OK: made, and hidden. Made by a tick, it
        // would show and, activated, hide the status window.
        frmMIDISetup::frmMIDISetup_()->hide();
        QCoreApplication::processEvents();
    }

    // The lines of the text area whose start and end both lie in its
    // viewport, once the events of a pause between ticks are handled.
    static QStringList linesInView()
    {
        QCoreApplication::processEvents();
        QPlainTextEdit* text = frmStatus::frmStatus_()->txtStatus();
        const QRect view = text->viewport()->rect();
        QStringList shown;
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
            QTextCursor end(block);
            end.movePosition(QTextCursor::EndOfBlock);
            if (view.contains(text->cursorRect(QTextCursor(block))) && view.contains(text->cursorRect(end)))
                shown << block.text();
        }
        return shown;
    }
};

}  // namespace zultest

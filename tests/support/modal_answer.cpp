#include "modal_answer.h"

#include "midi/frmMIDISetup.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>

namespace zultest {

void dismissModal(QWidget* modal)
{
    if (auto* setup = qobject_cast<frmMIDISetup*>(modal)) {
        setup->CmdCancel()->click();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QAbstractButton* button = box->defaultButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().front();
        if (button)
            button->click();
        else
            box->reject();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    } else {
        modal->hide();
    }
}

ModalAnswerer::ModalAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer))
{
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            waited_ = 0;
            return;
        }
        // The MIDI set-up window fills its lists in when first activated; a
        // person answers it once it has come up and shows them.
        if (auto* setup = qobject_cast<frmMIDISetup*>(modal);
            setup && !setup->isActiveWindow() && setup->ComboMidiIn()->count() == 0 && ++waited_ < 400)
            return;
        waited_ = 0;
        answered_.append(modal->objectName());
        answer_(modal);
    });
    timer_.start();
}

ModalAnswerer::~ModalAnswerer()
{
    timer_.stop();
}

}  // namespace zultest

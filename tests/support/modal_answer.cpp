#include "modal_answer.h"

#include "midi/frmMIDISetup.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace zultest {

namespace {

// Polls for so long, at the least, before a window counts as never filled in
// or never going away: far beyond what any machine needs, yet well within
// the time a test may take.
constexpr int kFillPolls = 400;
constexpr int kAnswerPolls = 200;

// Notes each showing of the MIDI set-up window until its activation, which
// fills its lists in anew: what the lists hold before that is the last
// showing's.
class SetupShowings : public QObject {
public:
    explicit SetupShowings(QPointer<QWidget>& notYetActivated) : notYetActivated_(notYetActivated) {}

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (auto* setup = qobject_cast<frmMIDISetup*>(watched)) {
            if (e->type() == QEvent::Show)
                notYetActivated_ = setup;
            else if (e->type() == QEvent::WindowActivate && notYetActivated_ == setup)
                notYetActivated_ = nullptr;
        }
        return false;
    }

private:
    QPointer<QWidget>& notYetActivated_;
};

}  // namespace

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

ModalAnswerer::ModalAnswerer(std::function<void(QWidget*)> answer)
    : answer_(std::move(answer)), setupShowings_(std::make_unique<SetupShowings>(notYetActivated_))
{
    qApp->installEventFilter(setupShowings_.get());
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

ModalAnswerer::~ModalAnswerer()
{
    timer_.stop();
    qApp->removeEventFilter(setupShowings_.get());
}

void ModalAnswerer::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        waited_ = 0;
        last_ = nullptr;
        repeats_ = 0;
        return;
    }
    // The MIDI set-up window fills its lists in when activated; a person
    // answers it once it has come up and shows them. (A showing that began
    // before this answerer counts as filled in once its lists hold rows.)
    if (auto* setup = qobject_cast<frmMIDISetup*>(modal);
        setup && !setup->isActiveWindow() &&
        (notYetActivated_ == setup || setup->ComboMidiIn()->count() == 0) && ++waited_ < kFillPolls)
        return;
    waited_ = 0;
    if (modal == last_ && ++repeats_ >= kAnswerPolls) {
        ADD_FAILURE() << "The modal window \"" << modal->objectName().toStdString()
                      << "\" was answered " << repeats_ << " times and is still up; it is closed now.";
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        modal->hide();
        last_ = nullptr;
        repeats_ = 0;
        return;
    }
    if (modal != last_) {
        last_ = modal;
        repeats_ = 0;
    }
    answered_.append(modal->objectName());
    answer_(modal);
}

}  // namespace zultest

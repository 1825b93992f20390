#pragma once
// Answers the modal windows that a test's actions open, so that no test ever
// waits for a person: while a ModalAnswerer lives, each modal window that
// comes up, however late, is handed to its answer. A window that is still up
// after many answers fails the test, naming the window, and is closed.

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace zultest {

// Cancels the MIDI set-up window, presses the default (or only) button of a
// message box, and rejects any other dialog.
void dismissModal(QWidget* modal);

// An answer for ModalAnswerer that gives the modal window of class Window to
// `answer` and dismisses any other.
template <class Window>
std::function<void(QWidget*)> answering(std::function<void(Window*)> answer)
{
    return [answer = std::move(answer)](QWidget* modal) {
        if (auto* window = qobject_cast<Window*>(modal))
            answer(window);
        else
            dismissModal(modal);
    };
}

class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> answer = dismissModal);
    ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    // The windows answered so far, by object name, in order.
    const QStringList& answered() const { return answered_; }

private:
    void poll();

    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    QStringList answered_;
    int waited_ = 0;
    QPointer<QWidget> last_;   // the window answered last, while it stays up
    int repeats_ = 0;          // answers it has had without going away
    QPointer<QWidget> notYetActivated_;        // the set-up window, shown and not yet activated
    std::unique_ptr<QObject> setupShowings_;   // sees it shown and activated
};

}  // namespace zultest

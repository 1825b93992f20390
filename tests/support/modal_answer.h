#pragma once
// Answers the modal windows that a test's actions open, so that no test ever
// waits for a person: while a ModalAnswerer lives, each modal window that
// comes up is handed to its answer.

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zultest {

// Cancels the MIDI set-up window, presses the default (or only) button of a
// message box, and rejects any other dialog.
void dismissModal(QWidget* modal);

class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> answer = dismissModal);
    ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    // The windows answered so far, by object name, in order.
    const QStringList& answered() const { return answered_; }

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    QStringList answered_;
    int waited_ = 0;
};

}  // namespace zultest

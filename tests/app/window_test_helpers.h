#pragma once
// Small helpers for driving windows in tests without a display.

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QWidget>
#include <functional>

namespace testhelp {

// Runs the event loop until done() holds or the time is up; gives done().
inline bool waitUntil(const std::function<bool()>& done, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A left-button press and release at a point of the window, delivered to the
// control that a user would hit there.
inline void clickAt(QWidget* window, QPoint at)
{
    QWidget* target = window->childAt(at);
    if (!target)
        target = window;
    const QPoint local = target->mapFrom(window, at);
    const QPoint global = window->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Ends windows closed with deleteLater.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Where a control lies in its window's coordinates.
inline QRect placeIn(const QWidget* w, const QWidget* window)
{
    QPoint at(0, 0);
    for (const QWidget* c = w; c && c != window; c = c->parentWidget())
        at += c->pos();
    return QRect(at, w->size());
}

}  // namespace testhelp

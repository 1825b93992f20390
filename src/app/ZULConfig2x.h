#pragma once
// The application object, its menu bar and the application-level accessors
// of the four File items.

#include <QApplication>
#include <QMenuBar>
#include <cstdint>

class QAction;
class QMenu;

class ZULConfig2x : public QApplication {
    Q_OBJECT
public:
    static constexpr std::int32_t MajorVersion = 3;
    static constexpr std::int32_t MinorVersion = 4;
    static constexpr std::int32_t BugVersion = 6;

    ZULConfig2x(int& argc, char** argv);

    // Answers a menu update: the menu bar and "Load" are enabled, nothing else.
    static void Event_EnableMenuItems();
};

// The application object; null while the running QApplication is another.
ZULConfig2x* App();

// The one menu bar; the main window takes it as its own.
class mnuMain : public QMenuBar {
    Q_OBJECT
public:
    static mnuMain* mnuMain_();

    // Menu or item of that name on this bar; null when there is none.
    QMenu* menuNamed(const QString& name) const;
    QAction* itemNamed(const QString& name) const;

private:
    mnuMain();
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void addItem(const QString& menuName, QAction* item, const QString& name,
                 const QString& caption, const QString& shortcut);
};

// Looked up by name in the menu bar at every call.
QAction* mnuLoadFile();
QAction* mnuSave();
QAction* mnuLoadOrgan();
QAction* mnuWrite();

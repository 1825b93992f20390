#pragma once
// The version window: firmware version, configuration id and firmware date
// of the keyboard being edited, rebuilt from the model on every activation.

#include "app/TextWindow.h"

#include <QPointer>

class keyboardInfo;

class frmVersion : public TextWindow {
    Q_OBJECT
public:
    // The one version window; a new one is created, and shows at once, when none exists.
    static frmVersion* frmVersion_();
    static bool isCreated();

    // The three lines for one keyboard, each ending in a line end.
    static QString versionText(const keyboardInfo& k);

    QPlainTextEdit* txtVersion() const { return text_; }

    void Event_Activate() override;

private:
    frmVersion();

    static inline QPointer<frmVersion> instance_;
};

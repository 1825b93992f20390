#pragma once
// Takes the place of the desktop's browser while it lives: every file address
// the program asks the desktop to open is recorded instead.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace zultest {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

}  // namespace zultest

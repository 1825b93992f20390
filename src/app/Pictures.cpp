#include "app/Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

QString Pictures::resourceFolder()
{
    if (!resourceFolderOverride.isEmpty())
        return QDir(resourceFolderOverride).exists() ? resourceFolderOverride : QString();
    // Beside the program in the build folder; under share/ once installed.
    const QString program = QCoreApplication::applicationDirPath();
#ifndef ZUL_RESOURCES_FROM_BIN
#define ZUL_RESOURCES_FROM_BIN "../share/zulconfig"
#endif
    for (const QString& dir : {program + QStringLiteral("/resources"),
                               program + QStringLiteral("/" ZUL_RESOURCES_FROM_BIN)})
        if (QDir(dir).exists())
            return QDir(dir).absolutePath();
    return QString();
}

namespace {

// One cache slot per picture. Held on the heap and kept to the end, so no
// picture outlives the application object's destruction in a static destructor.
QPixmap& slot(int which)
{
    static QPixmap* cache = new QPixmap[12];
    return cache[which];
}

QPixmap load(int which, const char* file)
{
    QPixmap& s = slot(which);
    if (!s.isNull())
        return s;
    const QString folder = Pictures::resourceFolder();
    if (folder.isEmpty())
        return {};
    s = QPixmap(folder + QLatin1Char('/') + QLatin1String(file));
    return s;
}

// The mask is taken as the platform's mask pictures are: black keeps the
// icon's pixel, white makes it transparent. It is drawn at its own size from
// the top-left corner; icon pixels it does not cover stay opaque.
void drawMask(QPixmap& icon, const QPixmap& mask)
{
    if (mask.isNull())
        return;
    QImage image = icon.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage m = mask.toImage().convertToFormat(QImage::Format_RGB32);
    const int w = qMin(image.width(), m.width());
    const int h = qMin(image.height(), m.height());
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* mline = reinterpret_cast<const QRgb*>(m.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int alpha = (255 - qGray(mline[x])) * qAlpha(line[x]) / 255;
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
        }
    }
    icon = QPixmap::fromImage(image);
}

QPixmap loadIcon(int which, const char* file, QPixmap (*mask)())
{
    if (!slot(which).isNull())
        return slot(which);
    load(which, file);
    QPixmap& s = slot(which);
    if (!s.isNull())
        drawMask(s, mask());
    return s;
}

enum Slot {
    KeySmall, NewSplash,
    DocumentOpen, MediaFloppy, SystemSearch, ViewRefresh, PreferencesSystem,
    DocumentOpenMask, MediaFloppyMask, SystemSearchMask, ViewRefreshMask, PreferencesSystemMask,
};

}  // namespace

QPixmap keysmall() { return load(KeySmall, "keysmall.jpg"); }
QPixmap newsplash() { return load(NewSplash, "newsplash.jpg"); }

QPixmap documentopenmask() { return load(DocumentOpenMask, "document-open-mask.png"); }
QPixmap mediafloppymask() { return load(MediaFloppyMask, "media-floppy-mask.png"); }
QPixmap systemsearchmask() { return load(SystemSearchMask, "system-search-mask.png"); }
QPixmap viewrefreshmask() { return load(ViewRefreshMask, "view-refresh-mask.png"); }
QPixmap preferencessystemmask() { return load(PreferencesSystemMask, "preferences-system-mask.png"); }

QPixmap documentopen() { return loadIcon(DocumentOpen, "document-open.png", documentopenmask); }
QPixmap mediafloppy() { return loadIcon(MediaFloppy, "media-floppy.png", mediafloppymask); }
QPixmap systemsearch() { return loadIcon(SystemSearch, "system-search.png", systemsearchmask); }
QPixmap viewrefresh() { return loadIcon(ViewRefresh, "view-refresh.png", viewrefreshmask); }
QPixmap preferencessystem()
{
    return loadIcon(PreferencesSystem, "preferences-system.png", preferencessystemmask);
}

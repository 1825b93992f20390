// The pictures of the resource folder: loading, sharing, masks and missing files.

#include "app/Pictures.h"
#include "app/frmChoice.h"
#include "app/ZULConfig2x.h"
#include "ui/main_window/frmMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The folder beside the test program, where the build puts the pictures.
QString installed()
{
    // The path is built from the test program's own directory, so the pictures are found whatever
    // the working directory is.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
}

// A resource folder of our own holding only the named files.
struct Folder {
    // QTemporaryDir removes the folder and every copy in it when the Folder is destroyed.
    QTemporaryDir dir;
    // Each named file is copied from the installed folder before the override points at the new
    // folder. An empty list leaves the folder empty, so every picture is then missing.
    explicit Folder(std::initializer_list<const char*> files)
    {
        for (const char* f : files)
            QFile::copy(installed() + QLatin1Char('/') + QLatin1String(f), path(f));
        Pictures::resourceFolderOverride = dir.path();
    }
    // Used after construction to add or remove files in the folder, so a test can change what is
    // on disk between two loads.
    QString path(const char* file) const { return dir.path() + QLatin1Char('/') + QLatin1String(file); }
};

// One picture accessor: a name for the failure trace, the function that returns the picture, and
// the pixel size the file must have.
struct PictureCase {
    const char* what;
    QPixmap (*get)();
    QSize size;
};

// The masks are listed beside their icons because they are loaded through accessors of their own.
// Every icon and mask is 24 by 24; the key strip and the splash are larger.
const PictureCase kPictures[] = {
    {"keysmall", keysmall, {734, 45}},
    {"newsplash", newsplash, {499, 264}},
    {"documentopen", documentopen, {24, 24}},
    {"mediafloppy", mediafloppy, {24, 24}},
    {"systemsearch", systemsearch, {24, 24}},
    {"viewrefresh", viewrefresh, {24, 24}},
    {"preferencessystem", preferencessystem, {24, 24}},
    {"documentopenmask", documentopenmask, {24, 24}},
    {"mediafloppymask", mediafloppymask, {24, 24}},
    {"systemsearchmask", systemsearchmask, {24, 24}},
    {"viewrefreshmask", viewrefreshmask, {24, 24}},
    {"preferencessystemmask", preferencessystemmask, {24, 24}},
};

}  // namespace

TEST(Pictures, EveryPictureLoadsFromTheResourceFolderAndIsShared)
{
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.what);
        const QPixmap first = c.get();
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(first.size(), c.size);
        // Equal cache keys mean that both calls return the same shared pixmap data, not two
        // separate loads of the file.
        EXPECT_EQ(c.get().cacheKey(), first.cacheKey());
    }
}

TEST(Pictures, MissingFolderGivesNoPicturesAndNoFailure)
{
    // With no readable folder, every accessor returns a null pixmap instead of failing.
    Pictures::resourceFolderOverride = QStringLiteral("/nonexistent/zul-resources");
    EXPECT_TRUE(Pictures::resourceFolder().isEmpty());
    for (const PictureCase& c : kPictures)
        EXPECT_TRUE(c.get().isNull()) << c.what;
}

TEST(Pictures, FileIsReadOnceAndAMissingOneIsTriedAgain)
{
    Folder folder({});
    EXPECT_TRUE(keysmall().isNull());
    // The file appears only after a failed load. The next call succeeds, so a failed load is not
    // remembered as a missing picture.
    ASSERT_TRUE(QFile::copy(installed() + QStringLiteral("/keysmall.jpg"), folder.path("keysmall.jpg")));
    const QPixmap loaded = keysmall();
    ASSERT_FALSE(loaded.isNull());
    // The file is gone, yet the same cache key comes back, so the picture is not read from disk
    // again.
    ASSERT_TRUE(QFile::remove(folder.path("keysmall.jpg")));
    EXPECT_EQ(keysmall().cacheKey(), loaded.cacheKey());
}

TEST(Pictures, MaskMakesTheIconTransparentWhereItIsWhite)
{
    const QImage icon = systemsearch().toImage();
    const QImage mask = systemsearchmask().toImage();
    ASSERT_TRUE(icon.hasAlphaChannel());
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            // Only a pure black mask pixel (gray 0) makes the icon opaque. A mask pixel of gray 1
            // already gives alpha 0.
            const bool black = qGray(mask.pixel(x, y)) == 0;
            EXPECT_EQ(qAlpha(icon.pixel(x, y)), black ? 255 : 0) << x << "," << y;
            opaque += black;
        }
    // Requires more than 20 opaque pixels, so an icon that is transparent everywhere cannot pass.
    EXPECT_GT(opaque, 20);
}

TEST(Pictures, IconWithoutItsMaskStaysOpaque)
{
    // The mask file is absent, so the icon loads without an alpha mask and pixel (0,0) is fully
    // opaque.
    Folder folder({"view-refresh.png"});
    const QImage icon = viewrefresh().toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 255);
}

TEST(Pictures, MissingIconDoesNotReadItsMask)
{
    Folder folder({"view-refresh-mask.png"});
    EXPECT_TRUE(viewrefresh().isNull());
    // Had the mask been read, its picture would now be cached.
    ASSERT_TRUE(QFile::remove(folder.path("view-refresh-mask.png")));
    // This works only because of the caching shown above. Had the failed icon load read the mask,
    // this call would return the cached picture instead of null.
    EXPECT_TRUE(viewrefreshmask().isNull());
}

TEST(Pictures, MainWindowOpensWithoutItsPictures)
{
    // Only the load-file icon and its mask are present. The keyboard backdrops and the write
    // button's icon are missing.
    Folder folder({"document-open.png", "document-open-mask.png"});
    mnuMain::mnuMain_();
    frmMain* w = frmMain::frmMain_();
    ASSERT_NE(w, nullptr);
    for (int r = 0; r < 5; ++r)
        EXPECT_TRUE(w->picKeyboard(r)->backdrop().isNull());
    EXPECT_FALSE(w->tbrMain1()->tbrLoadFIle->icon().isNull());
    EXPECT_TRUE(w->tbrMain1()->tbrWriteOrgan->icon().isNull());
    // A missing icon leaves the button enabled and keeps its text, so the command is still usable.
    EXPECT_TRUE(w->tbrMain1()->tbrWriteOrgan->isEnabled());
    EXPECT_EQ(w->tbrMain1()->tbrWriteOrgan->text(), QStringLiteral("Write to ZUL"));
}

TEST(Pictures, StartUpWindowShowsWithoutItsBackdrop)
{
    // No pictures at all. The window's white background shows where the splash would be.
    Folder folder({});
    frmChoice* w = frmChoice::frmChoice_();
    EXPECT_TRUE(w->isVisible());
    const QImage shot = w->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(Qt::white));
}

TEST(Pictures, StartUpWindowShowsItsBackdrop)
{
    frmChoice* w = frmChoice::frmChoice_();
    const QImage shot = w->grab().toImage();
    const QImage splash = newsplash().toImage();
    // The window is 499 by 264, the same size as the splash, and point (5,5) matches the splash at
    // the same point, so the backdrop is drawn from the window's origin.
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(splash.pixel(5, 5)));
}

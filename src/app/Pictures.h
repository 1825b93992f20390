#pragma once
// The pictures of the application's resource folder. Each accessor loads its
// file on first success and hands out the same shared picture afterwards; a
// missing folder or file gives a null picture and no message, and the next
// call tries again.

#include <QPixmap>
#include <QString>

namespace Pictures {

// Empty: the folder "resources" beside the program, or share/zulconfig beside
// the program's folder once installed. Tests point it elsewhere.
inline QString resourceFolderOverride;

// The resource folder, or an empty text when there is none.
QString resourceFolder();

}  // namespace Pictures

QPixmap keysmall();
QPixmap newsplash();

// Toolbar icons; each draws its mask twin into its alpha once, when loaded.
QPixmap documentopen();
QPixmap mediafloppy();
QPixmap systemsearch();
QPixmap viewrefresh();
QPixmap preferencessystem();

QPixmap documentopenmask();
QPixmap mediafloppymask();
QPixmap systemsearchmask();
QPixmap viewrefreshmask();
QPixmap preferencessystemmask();

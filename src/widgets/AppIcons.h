#pragma once

#include <QIcon>

namespace velmora {

enum class AppIcon {
    Program,
    New,
    Open,
    Save,
    Statistic,
    Report,
    Add,
    Delete,
    Sort,
    Search,
    TagEditor,
    FileRenamer,
    CdCover,
    About,
    // images of the view tree and the file list
    Volume,
    Folder,
    OpenFolder,
    File,
};

// The desktop icon theme's icon when the theme has one, else the one shipped with the program.
QIcon LoadIcon(AppIcon icon);
// The icon with the mark overlay painted over its lower right corner.
QIcon WithMarkOverlay(const QIcon& icon);
// The icon with a green dot in its upper right: a volume whose drive is mounted now.
QIcon WithMountedOverlay(const QIcon& icon);

}  // namespace velmora

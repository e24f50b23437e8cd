/*
 * Builds the program's icons: each AppIcon comes from the desktop icon theme when the theme has
 * one, else from PNG files compiled into the program's resources or from the current style's
 * standard pixmaps. Shipped icons are found by name at three sizes, and the resources are
 * registered on first use. The two overlay functions repaint an icon at each view size and draw
 * either the mark picture or a green dot over it.
 */
#include "widgets/AppIcons.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QStyle>

// The icons are compiled into the static window library, whose resources must be registered by name.
static void RegisterShippedIcons() { Q_INIT_RESOURCE(icons); }

namespace velmora {
namespace {

// Collects whichever of the 16, 32 and 64 pixel files exist for the name; a name with none gives a
// null icon. E.g. "add" looks for :/icons/add-16.png, :/icons/add-32.png and :/icons/add-64.png.
QIcon Shipped(const char* name) {
    // The static's initializer runs the registration once, on the first call and before any path
    // is checked; without it none of the resource paths would exist.
    static const bool registered = (RegisterShippedIcons(), true);
    Q_UNUSED(registered);
    QIcon icon;
    for (int size : {16, 32, 64}) {
        const QString path = QStringLiteral(":/icons/%1-%2.png").arg(QLatin1String(name)).arg(size);
        if (QFile::exists(path)) icon.addFile(path, QSize(size, size));
    }
    return icon;
}

// The theme's icon by its name, with the shipped PNGs as fallback when the theme lacks it.
QIcon Themed(const char* themeName, const char* shippedName) {
    return QIcon::fromTheme(QLatin1String(themeName), Shipped(shippedName));
}

// Falls back to the style's standard pixmap, for icons that have no shipped PNG.
QIcon Themed(const char* themeName, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QLatin1String(themeName), QApplication::style()->standardIcon(fallback));
}

}  // namespace

// Program always uses the shipped icon and never asks the theme.
QIcon LoadIcon(AppIcon icon) {
    switch (icon) {
        case AppIcon::Program:
            return Shipped("velmora");
        case AppIcon::New:
            return Themed("document-new", "new");
        case AppIcon::Open:
            return Themed("document-open", "open");
        case AppIcon::Save:
            return Themed("document-save", "save");
        case AppIcon::Statistic:
            return Themed("x-office-spreadsheet", "statistic");
        case AppIcon::Report:
            return Themed("x-office-document", "report");
        case AppIcon::Add:
            return Themed("list-add", "add");
        case AppIcon::Delete:
            return Themed("list-remove", "delete");
        case AppIcon::Sort:
            return Themed("view-sort-ascending", "sort");
        case AppIcon::Search:
            return Themed("edit-find", "search");
        case AppIcon::TagEditor:
            return Themed("document-properties", "tageditor");
        case AppIcon::FileRenamer:
            return Themed("edit-rename", "renamer");
        case AppIcon::CdCover:
            return Themed("media-optical", "cdcover");
        case AppIcon::About:
            return Themed("help-about", "about");
        case AppIcon::Volume:
            return Themed("drive-optical", QStyle::SP_DriveCDIcon);
        case AppIcon::Folder:
            return Themed("folder", QStyle::SP_DirClosedIcon);
        case AppIcon::OpenFolder:
            return Themed("folder-open", QStyle::SP_DirOpenIcon);
        case AppIcon::File:
            return Themed("audio-x-generic", QStyle::SP_FileIcon);
    }
    // Reached only for a value outside the enumerators; it gives a null icon.
    return {};
}

namespace {

// The icon at each view size, with an overlay painted over it.
template <typename Overlay>
QIcon Overlaid(const QIcon& icon, Overlay&& overlay) {
    QIcon overlaid;
    // Each of 16, 24 and 32 pixels gets its own pixmap in the result.
    for (int size : {16, 24, 32}) {
        // An icon may have no picture of this size (the desktop's folder often has only 16
        // pixels): it is centred, as views show it, and the overlay still lands in its corner.
        QPixmap canvas(size, size);
        canvas.fill(Qt::transparent);
        const QPixmap picture = icon.pixmap(size, size);
        QPainter painter(&canvas);
        // Worked: a 16-pixel picture on the 32-pixel canvas is drawn at (8, 8).
        painter.drawPixmap((size - picture.width()) / 2, (size - picture.height()) / 2, picture);
        overlay(painter, size);
        painter.end();
        overlaid.addPixmap(canvas);
    }
    return overlaid;
}

}  // namespace

QIcon WithMarkOverlay(const QIcon& icon) {
    // Loaded on the first call and reused by every later one.
    static const QIcon mark = Shipped("mark");
    // The mark sits in its lower right.
    return Overlaid(icon, [](QPainter& painter, int size) { painter.drawPixmap(0, 0, mark.pixmap(size, size)); });
}

QIcon WithMountedOverlay(const QIcon& icon) {
    return Overlaid(icon, [](QPainter& painter, int size) {
        // Worked: at 32 pixels the dot is 16 across and its box starts at x 15.5, y 0.5; the
        // half-pixel offsets keep the 1-pixel outline inside the canvas.
        const int diameter = size / 2;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 90, 0), 1));
        painter.setBrush(QColor(40, 190, 60));
        painter.drawEllipse(QRectF(size - diameter - 0.5, 0.5, diameter, diameter));
    });
}

}  // namespace velmora

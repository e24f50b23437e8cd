#pragma once

// Everything a cover page needs, gathered from the settings, the disc in a drive and the
// collection; the stored values clamped so that none can push the layout off the page.

#include "core/CollectionTree.h"
#include "cover/CoverLayout.h"
#include "platform/Settings.h"
#include "platform/Volumes.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

inline constexpr int kMinimumFontPoints = 4;
inline constexpr int kMaximumFontPoints = 200;
inline constexpr int kZoomChoices = 7;  // 25, 50, 100, 200 %, fit, height, width
inline constexpr int kZoomToFit = 4;

struct CoverOptions {
    bool numeration = false;
    bool addDate = true;
    bool addSize = false;
    bool customLabel = false;
    QString labelText;
    int horizontalStretch = 100;
    int verticalStretch = 100;
    int fontPoints = 36;
};

// The cover's settings, each within its range.
CoverOptions CoverOptionsFrom(const Settings& settings);
// The zoom choice 0..6; any other stored value is "Zoom to fit".
int ClampedZoomChoice(int stored);

// What a cover shows of the disc in a drive; nothing when no disc can be read there.
struct CoverDisc {
    std::optional<VolumeInformation> volume;
    std::vector<QString> folders;  // at its root, as CoverFolders lists them
    std::optional<std::int64_t> usedBytes;
};
// Reads the disc at mountPoint. It waits for the drive: windows run it off their thread.
CoverDisc ReadCoverDisc(const VolumeTable& volumes, const QString& mountPoint);

// The texts of the cover for a disc (folders, date and size line, spine label).
CoverContent CoverContentFor(const CoverOptions& options, const CoverDisc& disc, const CollectionTree& tree,
                             const QDate& today);

// The page bounds on paper of this width: margins 60 left and right, 180 at the top.
PageBounds CoverPageBounds(int paperWidth);

// The drive whose cover is made when none was chosen: the first CD-ROM drive, else the drive of
// fallbackPath (the program's own folder); stored, when its mount point still exists.
QString DefaultCoverDrive(const VolumeTable& volumes, const QString& stored, const QString& fallbackPath);

}  // namespace velmora

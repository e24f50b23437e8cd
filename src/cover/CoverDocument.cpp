/*
 * Collects the inputs of a cover. The settings are clamped into CoverOptions, the disc is read
 * through the VolumeTable into CoverDisc, and both are combined with the collection into the
 * CoverContent that LayOutCover takes. DefaultCoverDrive picks which mount point ReadCoverDisc is
 * given.
 */
#include "cover/CoverDocument.h"

#include "cover/CoverSource.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace velmora {
namespace {

// An exact mount-point match in the drive list wins. Otherwise the drive that holds the path is
// used, so a folder below a mount point still finds its drive.
std::optional<Mount> DriveAt(const VolumeTable& volumes, const QString& mountPoint) {
    for (Mount& drive : DriveList(volumes)) {
        if (drive.mountPoint == mountPoint) return std::move(drive);
    }
    const std::optional<PathOnDrive> holder = DriveOfPath(volumes, QFile::encodeName(mountPoint));
    return holder ? std::optional(holder->drive) : std::nullopt;
}

}  // namespace

CoverOptions CoverOptionsFrom(const Settings& settings) {
    CoverOptions options;
    options.numeration = settings.Numeration;
    options.addDate = settings.AddDate;
    options.addSize = settings.AddSize;
    options.customLabel = settings.CustomLabel;
    options.labelText = settings.LabelText;
    options.horizontalStretch = std::clamp(settings.Stretch[0], kMinimumStretch, kMaximumStretch);
    options.verticalStretch = std::clamp(settings.Stretch[1], kMinimumStretch, kMaximumStretch);
    options.fontPoints = std::clamp(settings.FontSize, kMinimumFontPoints, kMaximumFontPoints);
    return options;
}

// A stored 7 or -1 both give 4.
int ClampedZoomChoice(int stored) { return stored >= 0 && stored < kZoomChoices ? stored : kZoomToFit; }

CoverDisc ReadCoverDisc(const VolumeTable& volumes, const QString& mountPoint) {
    CoverDisc disc;
    const std::optional<Mount> drive = DriveAt(volumes, mountPoint);
    if (drive) disc.volume = volumes.ReadVolumeInformation(*drive);
    // Without readable volume information, the folders and the used space are not read, and the
    // result is an empty disc.
    if (!disc.volume) return disc;
    disc.folders = CoverFolders(mountPoint);
    if (const std::optional<DiskSpace> space = volumes.ReadDiskSpace(*drive)) disc.usedBytes = space->used;
    return disc;
}

CoverContent CoverContentFor(const CoverOptions& options, const CoverDisc& disc, const CollectionTree& tree,
                             const QDate& today) {
    CoverContent content;
    content.numeration = options.numeration;
    // Clamped again, since the options need not come from CoverOptionsFrom.
    content.fontPoints = std::clamp(options.fontPoints, kMinimumFontPoints, kMaximumFontPoints);
    content.folders = disc.folders;
    content.label = SpineLabel(tree, disc.volume, options.customLabel, options.labelText);
    // With both options off the line stays empty, which LayOutCover takes as no date line.
    if (options.addDate || options.addSize) {
        content.dateSizeLine = DateSizeLine(today, disc.usedBytes, options.addDate, options.addSize);
    }
    return content;
}

// The right edge is the paper width less 60: a width of 2100 gives a page from 60 to 2040.
PageBounds CoverPageBounds(int paperWidth) { return {60, 180, paperWidth - 60}; }

QString DefaultCoverDrive(const VolumeTable& volumes, const QString& stored, const QString& fallbackPath) {
    if (!stored.isEmpty() && QFileInfo(stored).isDir()) return stored;
    // Only an empty stored value leads to a search for a CD-ROM drive, and only the first CD-ROM
    // drive counts: if its mount point is not a folder, the search stops there. A stored value
    // that no longer exists goes straight to the drive of fallbackPath, and to "/" when that drive
    // is unknown.
    if (stored.isEmpty()) {
        for (const Mount& drive : DriveList(volumes)) {
            if (IsCdRom(drive)) {
                if (QFileInfo(drive.mountPoint).isDir()) return drive.mountPoint;
                break;
            }
        }
    }
    const std::optional<PathOnDrive> own = DriveOfPath(volumes, QFile::encodeName(fallbackPath));
    return own ? own->drive.mountPoint : QStringLiteral("/");
}

}  // namespace velmora

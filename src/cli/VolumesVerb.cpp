/*
 * Implements the volumes verb: it opens one collection, matches its volumes against the system's
 * volume table, and prints one escaped row per volume with its name, label, serial number, file
 * count and current drive state.
 */
#include "browser/BrowserTexts.h"
#include "cli/CliVerbs.h"
#include "core/Collection.h"
#include "core/RecordCodec.h"
#include "platform/SystemVolumes.h"
#include "scan/VolumeDrives.h"

#include <QFileInfo>

#include <cstdio>
#include <string>

namespace velmora::cli {
namespace {

int RunVolumes(const QList<QByteArray>& arguments) {
    if (arguments.size() != 1) return UsageError("volumes");
    const QString collectionFile = PathText(arguments.first());
    Collection collection;
    const CollectionResult opened = collection.Open(collectionFile);
    if (!opened.ok) return Fail(opened.MessageLine());
    const CollectionTree& tree = collection.Tree();
    const SystemVolumeTable volumes;
    std::string out = "name\tlabel\tserial\tfiles\tmounted\n";
    for (const VolumeDrive& drive :
         FindVolumeDrives(tree, volumes, QFileInfo(collectionFile).absoluteFilePath())) {
        const std::string_view text = tree.Text(drive.volume);
        RecordNumberFields numbers{};
        RecordNumbers(text, numbers);
        AppendField(out, DisplayedName(RecordName(text)).toStdString());
        AppendField(out += '\t', drive.label.toStdString());
        out += '\t';
        // Only the low 32 bits of the serial are printed, as uppercase hex without leading zeros:
        // a serial of 0x00AB12 prints AB12.
        out += QString::number(std::uint32_t(drive.serial), 16).toUpper().toStdString();
        out += '\t';
        // The fourth record number fills the files column; a plain number needs no escaping.
        out += std::to_string(numbers[3]);
        AppendField(out += '\t', DriveStateText(drive).toStdString());
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Rows from a partly read collection are printed first, and then the failure is reported.
    return !opened.message ? 0 : Fail(opened.MessageLine());
}

const VerbRegistration registration{
    "volumes", "FILE",
    "print one line per volume of the collection FILE: name, label, serial number (hex), file count,\n"
    "      and where its drive is mounted now (the mount point, offline, no serial number or no label: a\n"
    "      volume is matched by both)",
    &RunVolumes};

}  // namespace
}  // namespace velmora::cli

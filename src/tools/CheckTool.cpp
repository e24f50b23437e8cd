#include "tools/CheckTool.h"

#include "audio/AudioFormats.h"
#include "audio/Id3v2.h"
#include "audio/MpegAudio.h"
#include "core/DerivedValues.h"
#include "core/SafeFileWriter.h"
#include "platform/FileAttributes.h"
#include "scan/FolderListing.h"
#include "tools/CheckNames.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>

namespace velmora {
namespace {

constexpr int kMinimumRate = 128;
constexpr int kMinimumSampleRate = 44100;
constexpr std::uint8_t kNoGenre = 255;

QString SizeText(std::int64_t bytes) { return QString::number(double(bytes) / 1024 / 1024, 'f', 2); }

// Kbit/s of a size played in a duration, truncated; 0 for no duration.
std::int64_t Rate(std::int64_t bytes, std::int64_t seconds) { return seconds > 0 ? bytes * 8 / seconds / 1000 : 0; }

struct Totals {
    std::int64_t bytes = 0;
    std::int64_t seconds = 0;
};

struct Album {
    QString folderName;
    std::vector<CheckReportRow> rows;  // row 0: the album
    QStringList playlist;
    Totals total;
    std::array<Totals, 10> discs{};
};

bool IsMpegAudio(const QByteArray& name) {
    return AudioFormatOfName(std::string_view(name.constData(), std::size_t(name.size()))) == AudioFormat::kMpegAudio;
}

QString Line(const CheckReportRow& row, const std::array<qsizetype, 4>& widths) {
    return row.name.leftJustified(widths[0]) + QStringLiteral("  ") + row.size.rightJustified(widths[1]) +
           QStringLiteral(" Mb  ") + row.duration.rightJustified(widths[2]) + QStringLiteral("  ") +
           row.rate.leftJustified(widths[3]);
}

CheckReportRow TotalsRow(const QString& name, const Totals& totals) {
    return {name, SizeText(totals.bytes), FormatShortDuration(totals.seconds),
            QStringLiteral("ABR ") + QString::number(Rate(totals.bytes, totals.seconds))};
}

QStringList TrackListLines(Album& album) {
    std::vector<CheckReportRow>& rows = album.rows;
    rows[0] = TotalsRow(album.folderName, album.total);
    const bool variousArtists = album.folderName.startsWith(u'[');
    for (std::size_t i = 1; i < rows.size(); ++i) {
        QString& name = rows[i].name;
        if (!variousArtists || name.indexOf(u'[') == 4) {
            const qsizetype open = name.indexOf(u'['), close = name.indexOf(u']');
            name = name.left(3) + u' ' + (open >= 0 && close > open ? name.mid(open + 1, close - open - 1) : QString());
        }
    }
    std::array<qsizetype, 4> widths{};
    for (const CheckReportRow& row : rows) {
        widths[0] = std::max(widths[0], row.name.size());
        widths[1] = std::max(widths[1], row.size.size());
        widths[2] = std::max(widths[2], row.duration.size());
        widths[3] = std::max(widths[3], row.rate.size());
    }
    QStringList lines{Line(rows[0], widths)};
    QChar disc = u'0';
    for (std::size_t i = 1; i < rows.size(); ++i) {
        CheckReportRow row = rows[i];
        if (!row.name.isEmpty() && row.name[0] != disc) {
            disc = row.name[0];
            if (disc != u'1') lines.append(QString());
            const int digit = disc.isDigit() ? disc.digitValue() : 0;
            lines.append(Line(TotalsRow(QStringLiteral("CD ") + disc, album.discs[std::size_t(digit)]), widths));
        }
        row.name.remove(0, 1);
        lines.append(Line(row, widths));
    }
    lines.insert(1, QString());
    return lines;
}

bool WriteLines(const QByteArray& path, const QStringList& lines) {
    ClearReadOnly(path);
    SafeFileWriter writer(path);
    if (!writer.Open()) return false;
    for (const QString& line : lines) {
        if (!writer.Write((line + QStringLiteral("\r\n")).toStdString())) return false;
    }
    return writer.Commit() != SafeFileWriter::Outcome::Failed;
}

int CountMatching(const QByteArray& folder, const QString& mask) {
    return int(QDir(QFile::decodeName(folder), mask, QDir::Name, QDir::Files | QDir::Hidden | QDir::System).count());
}

// Tags one file from the names; false when that fails.
bool TagFile(TMPEGAudio& mpeg, const QByteArray& path, const QString& fileName, const QString& folderName) {
    const CheckTagParts parts = TagPartsOfNames(fileName, folderName);
    if (parts.track < 0) return false;
    mpeg.SetTitle(parts.title.toStdString());
    mpeg.SetArtist(parts.artist.toStdString());
    mpeg.SetAlbum(parts.album.toStdString());
    mpeg.SetComment(parts.comment.toStdString());
    mpeg.SetYear(parts.year.toStdString());
    mpeg.SetTrack(std::uint8_t(std::clamp(parts.track, 0, 255)));
    mpeg.SetGenre(kNoGenre);
    ClearReadOnly(path);
    if (mpeg.WriteTag() != 0) return false;
    Tid3v2tag id3v2;
    if (id3v2.LoadFromFile(path, 0) != 0) return true;  // no ID3v2 tag to remove
    return id3v2.RemoveTag() == id3v2::kRemoved;
}

}  // namespace

std::vector<CheckProblem> CheckTool::Check(const QByteArray& folder) {
    std::vector<CheckProblem> problems;
    CheckFolder(folder, problems);
    return problems;
}

void CheckTool::CheckFolder(const QByteArray& folder, std::vector<CheckProblem>& problems) {
    if (OnFolder) OnFolder(folder);
    FolderListing listing;
    if (ListFolderAt(folder, listing) != 0) return;
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    for (const FolderEntry& subfolder : listing.folders) CheckFolder(prefix + subfolder.diskName, problems);

    std::vector<QByteArray> files;
    for (const FolderEntry& file : listing.files) {
        if (IsMpegAudio(file.diskName)) files.push_back(file.diskName);
    }
    if (files.empty()) return;
    Album album;
    album.folderName = QFile::decodeName(folder.mid(folder.lastIndexOf('/') + 1));
    if (!FolderNameValid(album.folderName)) {
        problems.push_back({folder, QStringLiteral("Name")});
        return;
    }
    album.rows.resize(1);
    TMPEGAudio mpeg;
    for (const QByteArray& diskName : files) {
        const QByteArray path = prefix + diskName;
        const QString name = QFile::decodeName(diskName);
        const auto problem = [&](const char* kind) { problems.push_back({path, QString::fromLatin1(kind)}); };
        if (!FileNameValid(name, album.folderName)) return problem("Name");
        mpeg.SetFileName(path);
        if (!mpeg.IsValid()) return problem("Not Valid");
        const std::int64_t bytes = mpeg.Length();
        const std::int64_t seconds = mpeg.Duration();
        const std::int64_t rate = seconds > 0 ? SnapBitrate(Rate(bytes, seconds), mpeg.SampleRate() / 10, mpeg.Mode() + 1,
                                                             mpeg.Version(), mpeg.Layer())
                                              : 0;
        if (rate < kMinimumRate || mpeg.SampleRate() < kMinimumSampleRate || mpeg.Mode() > 1 || mpeg.Version() != 1 ||
            mpeg.Layer() != 3) {
            return problem("Property");
        }
        if (!TagFile(mpeg, path, name, album.folderName)) return problem("Tag Info");
        const bool variable = mpeg.BitRate() < 0;
        album.rows.push_back({name.left(name.lastIndexOf(u'.')), SizeText(bytes), FormatShortDuration(seconds),
                              variable ? QStringLiteral("VBR ") + QString::number(Rate(bytes, seconds))
                                       : QStringLiteral("CBR ") + QString::number(rate)});
        album.total.bytes += bytes;
        album.total.seconds += seconds;
        Totals& disc = album.discs[std::size_t(name[0].digitValue())];
        disc.bytes += bytes;
        disc.seconds += seconds;
        album.playlist.append(name);
    }
    const QByteArray base = prefix + folder.mid(folder.lastIndexOf('/') + 1);
    const bool written = WriteLines(base + ".txt", TrackListLines(album)) && WriteLines(base + ".m3u", album.playlist);
    if (!written || CountMatching(folder, QStringLiteral("*.txt")) != 1 || CountMatching(folder, QStringLiteral("*.m3u")) != 1) {
        problems.push_back({folder, QStringLiteral("Extra files")});
    }
}

}  // namespace velmora

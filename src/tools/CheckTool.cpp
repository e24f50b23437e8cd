#include "tools/CheckTool.h"

#include "audio/AudioFile.h"
#include "audio/AudioFormats.h"
#include "audio/Id3v2.h"
#include "audio/Id3v2Loader.h"
#include "audio/MpegAudio.h"
#include "core/DerivedValues.h"
#include "core/SafeFileWriter.h"
#include "platform/FileAttributes.h"
#include "platform/Text.h"
#include "scan/FolderListing.h"
#include "tools/CheckNames.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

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

// True when the folder's file `name` holds exactly bytes.
bool FileHolds(const std::shared_ptr<FolderHandle>& folder, const QByteArray& path, const std::string& bytes) {
    AudioFile file(NativePath(folder, path));
    if (!file.IsOpen() || file.Size() != std::int64_t(bytes.size())) return false;
    std::string held(bytes.size(), '\0');
    return file.ReadExact(0, held.data(), held.size()) && held == bytes;
}

// Writes the lines, each ended by CR LF, unless the file holds them already.
bool WriteLines(const std::shared_ptr<FolderHandle>& folder, const QByteArray& path, const QStringList& lines) {
    std::string bytes;
    for (const QString& line : lines) (bytes += line.toStdString()) += "\r\n";
    if (FileHolds(folder, path, bytes)) return true;
    ClearReadOnly(path);
    SafeFileWriter writer(path);
    return writer.Open() && writer.Write(bytes) && writer.Commit() != SafeFileWriter::Outcome::Failed;
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() && AsciiLowerCopy(name.substr(name.size() - suffix.size())) == suffix;
}

// The folder's files (not folders; links to files included) named *.txt and *.m3u, case ignored.
struct ListFileCounts {
    int txt = 0, m3u = 0;
};

ListFileCounts CountListFiles(const FolderHandle& folder) {
    ListFileCounts counts;
    const int fd = ::openat(folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!entries) {
        if (fd >= 0) ::close(fd);
        return counts;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        const bool txt = EndsWithIgnoringCase(name, ".txt"), m3u = EndsWithIgnoringCase(name, ".m3u");
        if (!txt && !m3u) continue;
        struct stat status {};
        const bool folderEntry = entry->d_type == DT_DIR ||
                                 ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                                  ::fstatat(folder.Fd(), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode));
        if (folderEntry) continue;
        (txt ? counts.txt : counts.m3u) += 1;
    }
    ::closedir(entries);
    return counts;
}

bool StartsWithId3v2Tag(AudioFile& file) {
    std::array<std::uint8_t, kId3v2HeaderSize> header;
    return file.ReadExact(0, header.data(), header.size()) && IsId3v2Header(header);
}

// Tags one file from the names, unless its tag is that one already, and removes an ID3v2 tag;
// false when that fails.
bool TagFile(TMPEGAudio& mpeg, AudioFile& file, const QByteArray& path, const QString& fileName, const QString& folderName) {
    const CheckTagParts parts = TagPartsOfNames(fileName, folderName);
    if (parts.track < 0) return false;
    mpeg.SetTitle(parts.title.toStdString());
    mpeg.SetArtist(parts.artist.toStdString());
    mpeg.SetAlbum(parts.album.toStdString());
    mpeg.SetComment(parts.comment.toStdString());
    mpeg.SetYear(parts.year.toStdString());
    mpeg.SetTrack(std::uint8_t(std::clamp(parts.track, 0, 255)));
    mpeg.SetGenre(kNoGenre);
    if (!mpeg.TagIsWritten()) {
        ClearReadOnly(path);
        if (mpeg.WriteTag() != 0) return false;
    }
    if (!StartsWithId3v2Tag(file)) return true;  // the ID3v1 tag at the end does not move it
    Tid3v2tag id3v2;
    if (id3v2.LoadFromFile(path, 0) != 0) return true;  // no sound ID3v2 tag to remove
    return id3v2.RemoveTag() == id3v2::RemoveResult::Removed;
}

}  // namespace

std::vector<CheckProblem> CheckTool::Check(const QByteArray& folder) {
    std::vector<CheckProblem> problems;
    if (const std::shared_ptr<FolderHandle> handle = OpenFolderAt(folder)) CheckFolder(folder, handle, problems);
    return problems;
}

void CheckTool::CheckFolder(const QByteArray& folder, const std::shared_ptr<FolderHandle>& handle,
                            std::vector<CheckProblem>& problems) {
    if (OnFolder) OnFolder(folder);
    FolderListing listing;
    if (ListFolder(*handle, listing) != 0) return;
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    for (const FolderEntry& subfolder : listing.folders) {
        if (const std::shared_ptr<FolderHandle> opened = OpenSubfolder(*handle, subfolder.diskName)) {
            CheckFolder(prefix + subfolder.diskName, opened, problems);
        }
    }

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
    mpeg.AutoAnalyse = false;
    for (const QByteArray& diskName : files) {
        const QByteArray path = prefix + diskName;
        const QString name = QFile::decodeName(diskName);
        const auto problem = [&](const char* kind) { problems.push_back({path, QString::fromLatin1(kind)}); };
        if (!FileNameValid(name, album.folderName)) return problem("Name");
        const NativePath filePath(handle, path);
        AudioFile file(filePath);
        mpeg.SetFileName(filePath);
        mpeg.Analyse(file);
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
        if (!TagFile(mpeg, file, path, name, album.folderName)) return problem("Tag Info");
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
    const bool written =
        WriteLines(handle, base + ".txt", TrackListLines(album)) && WriteLines(handle, base + ".m3u", album.playlist);
    const ListFileCounts counts = written ? CountListFiles(*handle) : ListFileCounts{};
    if (counts.txt != 1 || counts.m3u != 1) problems.push_back({folder, QStringLiteral("Extra files")});
}

}  // namespace velmora

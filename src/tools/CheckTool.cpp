#include "tools/CheckTool.h"

#include "audio/AudioFile.h"
#include "audio/AudioFormats.h"
#include "audio/Id3v2.h"
#include "audio/Id3v2Loader.h"
#include "audio/MpegAudio.h"
#include "core/DerivedValues.h"
#include "core/FileErrorText.h"
#include "platform/BytesView.h"
#include "platform/Text.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FolderListing.h"
#include "platform/files/SafeFileWriter.h"
#include "play/PlaylistFile.h"
#include "tools/CheckNames.h"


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
    std::vector<QByteArray> playlist;  // the files' full paths
    Totals total;
    std::array<Totals, 10> discs{};
};

constexpr char kNotReadable[] = "Not readable";

bool IsMpegAudio(std::string_view name) { return AudioFormatOfName(name) == AudioFormat::kMpegAudio; }

// A name as text: its bytes when they are UTF-8, else the 8-bit text of an older program
// (Windows-1252), so that a title keeps its letters.
QString NameText(const QByteArray& name) {
    if (IsValidUtf8(BytesView(name))) return QString::fromUtf8(name);
    return QString::fromStdString(Windows1252ToUtf8(BytesView(name)));
}

// The name as one line of the track list: control characters (a line end) become blanks.
QString OnOneLine(QString name) {
    for (QChar& c : name) {
        if (c.unicode() < u' ') c = u' ';
    }
    return name;
}

QByteArray LastComponent(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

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

// True when the file holds exactly bytes.
bool FileHolds(const FileLocation& file, const std::string& bytes) {
    AudioFile opened(file);
    if (!opened.IsOpen() || opened.Size() != std::int64_t(bytes.size())) return false;
    std::string held(bytes.size(), '\0');
    return opened.ReadExact(0, held.data(), held.size()) && held == bytes;
}

// Writes the bytes unless the file holds them already, making a read-only file writable; 0, or
// why it failed.
int WriteListFile(const FileLocation& file, const std::string& bytes) {
    return FileHolds(file, bytes) ? 0 : WriteWholeFile(file, bytes, IfReadOnly::kMakeWritable);
}

std::string TextLines(const QStringList& lines) {
    std::string bytes;
    for (const QString& line : lines) (bytes += line.toStdString()) += "\r\n";
    return bytes;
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

// Loads the ID3v2 tag that the file starts with; false when there is no sound one to remove.
bool LoadLeadingId3v2Tag(AudioFile& file, const FileLocation& path, Tid3v2tag& tag) {
    std::array<std::uint8_t, kId3v2HeaderSize> header;
    return file.ReadExact(0, header.data(), header.size()) && IsId3v2Header(header) && tag.LoadFromFile(path, 0) == 0;
}

// Tags one file from the names, unless its tag is that one already, and removes an ID3v2 tag; 0
// when done, else the reason to report (-1 for a track that is no number). A file of several hard
// links whose ID3v2 tag would go is left as it is: the rewrite would split the links, and the
// ID3v1 tag alone would be half the work.
int TagFile(TMPEGAudio& mpeg, AudioFile& file, const FileLocation& path, nlink_t links, const QString& fileName,
            const QString& folderName) {
    const CheckTagParts parts = TagPartsOfNames(fileName, folderName);
    if (parts.track < 0) return -1;
    Tid3v2tag id3v2;
    const bool withId3v2 = LoadLeadingId3v2Tag(file, path, id3v2);
    if (withId3v2 && links > 1) return EMLINK;
    mpeg.SetTitle(parts.title.toStdString());
    mpeg.SetArtist(parts.artist.toStdString());
    mpeg.SetAlbum(parts.album.toStdString());
    mpeg.SetComment(parts.comment.toStdString());
    mpeg.SetYear(parts.year.toStdString());
    mpeg.SetTrack(std::uint8_t(std::clamp(parts.track, 0, 255)));
    mpeg.SetGenre(kNoGenre);
    if (!mpeg.TagIsWritten()) {
        if (const int error = mpeg.WriteTag(IfReadOnly::kMakeWritable)) return error;
    }
    if (!withId3v2) return 0;
    if (id3v2.RemoveTag() == id3v2::RemoveResult::Removed) return 0;
    return id3v2.RemoveError() != 0 ? id3v2.RemoveError() : -1;
}

// The entry's status, not following a link; errno when there is none.
int EntryStatus(const FileLocation& path, struct stat& status) {
    return ::fstatat(path.AtFolder(), path.AtName(), &status, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

}  // namespace

QString CheckProblemText(const CheckProblem& problem) {
    return problem.error == 0 ? problem.kind : problem.kind + QStringLiteral(": ") + FileErrorText(problem.error);
}

// A folder as the user named it (for the problems and the caption) and as the system knows it
// now (for the album name and the playlist's full paths).
struct CheckTool::Place {
    QByteArray shown;
    QByteArray real;
};

QString CheckSummaryText(const CheckSummary& summary) {
    return QStringLiteral("%1 folders checked, %2 with problems").arg(summary.folders).arg(summary.foldersWithProblems);
}

std::vector<CheckProblem> CheckTool::Check(const QByteArray& folder) {
    summary_ = {};
    std::vector<CheckProblem> problems;
    const std::shared_ptr<FolderHandle> handle = OpenFolderAt(folder);
    if (!handle) {
        problems.push_back({folder, kNotReadable, errno});
        summary_ = {1, 1};
        return problems;
    }
    const QByteArray real = PathOfFolder(*handle);
    CheckFolder({folder, real.isEmpty() ? folder : real}, handle, problems);
    return problems;
}

void CheckTool::CheckFolder(const Place& place, const std::shared_ptr<FolderHandle>& handle,
                            std::vector<CheckProblem>& problems) {
    if (OnFolder) OnFolder(place.shown);
    ++summary_.folders;
    FolderListing listing;
    if (const int error = ListFolder(*handle, listing, IsMpegAudio)) {
        problems.push_back({place.shown, kNotReadable, error});
        ++summary_.foldersWithProblems;
        return;
    }
    for (const FolderEntry& subfolder : listing.folders) {
        const Place inner{ChildPath(place.shown, subfolder.diskName), ChildPath(place.real, subfolder.diskName)};
        if (const std::shared_ptr<FolderHandle> opened = OpenSubfolder(*handle, subfolder.diskName)) {
            CheckFolder(inner, opened, problems);
        } else {
            problems.push_back({inner.shown, kNotReadable, errno});
            ++summary_.folders;
            ++summary_.foldersWithProblems;
        }
    }
    // Whichever way the rest of the folder ends, a problem it added counts the folder once.
    struct OwnProblems {
        const std::vector<CheckProblem>& problems;
        const std::size_t before;
        int& count;
        ~OwnProblems() { count += problems.size() > before ? 1 : 0; }
    } own{problems, problems.size(), summary_.foldersWithProblems};
    if (listing.files.empty()) return;
    const QByteArray folderName = LastComponent(place.real);
    Album album;
    album.folderName = NameText(folderName);
    if (!FolderNameValid(album.folderName)) {
        problems.push_back({place.shown, QStringLiteral("Name")});
        return;
    }
    album.rows.resize(1);
    TMPEGAudio mpeg;
    mpeg.AutoAnalyse = false;
    for (const FolderEntry& entry : listing.files) {
        const QByteArray path = ChildPath(place.shown, entry.diskName);
        const QString name = NameText(entry.diskName);
        const auto problem = [&](const char* kind, int error = 0) {
            problems.push_back({path, QString::fromLatin1(kind), error});
        };
        if (!FileNameValid(name, album.folderName)) return problem("Name");
        const FileLocation location(handle, path);
        struct stat status {};
        if (const int error = EntryStatus(location, status)) return problem("Not Valid", error);
        if (S_ISLNK(status.st_mode)) return problem("Tag Info", ELOOP);
        AudioFile file(location);
        mpeg.SetFileName(location);
        mpeg.Analyse(file);
        if (!mpeg.IsValid()) return problem("Not Valid");
        const std::int64_t seconds = mpeg.Duration();
        const auto snappedRate = [&](std::int64_t bytes) {
            return seconds > 0 ? SnapBitrate(Rate(bytes, seconds), mpeg.SampleRate() / 10, mpeg.Mode() + 1,
                                             mpeg.Version(), mpeg.Layer())
                               : 0;
        };
        if (snappedRate(mpeg.Length()) < kMinimumRate || mpeg.SampleRate() < kMinimumSampleRate || mpeg.Mode() > 1 ||
            mpeg.Version() != 1 || mpeg.Layer() != 3) {
            return problem("Property");
        }
        if (const int error = TagFile(mpeg, file, location, status.st_nlink, name, album.folderName)) {
            return problem("Tag Info", std::max(error, 0));
        }
        // Measured with the tags as they are now, so that a second run finds the same list.
        if (const int error = EntryStatus(location, status)) return problem("Tag Info", error);
        const std::int64_t bytes = status.st_size;
        const bool variable = mpeg.BitRate() < 0;
        album.rows.push_back({OnOneLine(name.left(name.lastIndexOf(u'.'))), SizeText(bytes), FormatShortDuration(seconds),
                              variable ? QStringLiteral("VBR ") + QString::number(Rate(bytes, seconds))
                                       : QStringLiteral("CBR ") + QString::number(snappedRate(bytes))});
        album.total.bytes += bytes;
        album.total.seconds += seconds;
        Totals& disc = album.discs[std::size_t(name[0].digitValue())];
        disc.bytes += bytes;
        disc.seconds += seconds;
        album.playlist.push_back(ChildPath(place.real, entry.diskName));
    }
    const QByteArray base = ChildPath(place.shown, folderName);
    int error = WriteListFile(FileLocation(handle, base + ".txt"), TextLines(TrackListLines(album)));
    if (error == 0) {
        error = WriteListFile(FileLocation(handle, base + ".m3u"),
                              PlaylistText(album.playlist, place.real, PlaylistFormat::M3u));
    }
    const ListFileCounts counts = error == 0 ? CountListFiles(*handle) : ListFileCounts{};
    if (counts.txt != 1 || counts.m3u != 1) problems.push_back({place.shown, QStringLiteral("Extra files"), error});
}

}  // namespace velmora

// The check tool: the naming rules, and whole album folders of generated MPEG-1 layer III files.
#include "audio/Id3v1.h"
#include "support/MpegStream.h"
#include "support/PermissionBits.h"
#include "support/TestData.h"
#include "tools/CheckNames.h"
#include "tools/CheckTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace velmora {
namespace {

// Each case differs from a valid name by one feature: a two-digit year, blanks inside the
// brackets, an underscore, a leading blank, no blank before the bracket, an unclosed parenthesis,
// the years 3979 and 1879, a double blank, reversed brackets, a blank-only or empty album, or a
// 31-character album.
TEST(CheckNamesTest, FolderNames) {
    const std::pair<const char*, bool> cases[] = {
        {"Night Owls [Blue Hours] 1979", true},  {"[Hits] 2001", true},
        {"Night Owls [Blue Hours] 79", false},   {"Night Owls [ Blue Hours] 1979", false},
        {"Night_Owls [Blue Hours] 1979", false}, {"Night Owls [Blue Hours ] 1979", false},
        {" Night Owls [Blue Hours] 1979", false}, {"Night Owls[Blue Hours] 1979", false},
        {"Night Owls (Live [Blue Hours] 1979", false}, {"Night Owls [Blue Hours] 3979", false},
        {"Night Owls [Blue Hours] 1879", false}, {"Night Owls [Blue Hours]  1979", false},
        {"Night Owls ]Blue Hours[ 1979", false}, {"Night Owls [   ] 1979", false},
        {"A [0123456789012345678901234567890] 1999", false}, {"[] 2001", false},
    };
    // The streamed name tells which case failed.
    for (const auto& [name, valid] : cases) EXPECT_EQ(FolderNameValid(name), valid) << name;
}

// A track's artist must match its folder's exactly, case included; a folder without an artist
// accepts a track with any artist or none. A letter O in the number, the .mpeg ending, an
// underscore, a missing blank and an unclosed parenthesis are each rejected.
TEST(CheckNamesTest, FileNames) {
    const QString folder = "Night Owls [Blue Hours] 1979";
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"101 Night Owls [Low Tide].mp3", "Night Owls [Blue Hours] 1979", true},
        {"101 Night owls [Low Tide].mp3", "Night Owls [Blue Hours] 1979", false},
        {"203 [Song].mp3", "[Hits] 2001", true},
        {"203 Anyone [Song].mp3", "[Hits] 2001", true},
        {"203 [Song].mp3", "Night Owls [Blue Hours] 1979", false},
        {"1O1 Night Owls [Low Tide].mp3", "Night Owls [Blue Hours] 1979", false},
        {"101 Night Owls [Low Tide].mpeg", "Night Owls [Blue Hours] 1979", false},
        {"101 Night Owls [Low_Tide].mp3", "Night Owls [Blue Hours] 1979", false},
        {"101 Night Owls[Low Tide].mp3", "Night Owls [Blue Hours] 1979", false},
        {"101 Night Owls [Low Tide (Live].mp3", "Night Owls [Blue Hours] 1979", false},
        {"101 [x].mp3", "[Hits] 2001", true},
    };
    for (const auto& [name, folderName, valid] : cases) EXPECT_EQ(FileNameValid(name, folderName), valid) << name;

    // The leading digit of 101 becomes the comment "1" and the rest becomes track 1, as the
    // expectations below show.
    const CheckTagParts parts = TagPartsOfNames("101 Night Owls [Low Tide].mp3", folder);
    EXPECT_EQ(parts.title, "Low Tide");
    EXPECT_EQ(parts.artist, "Night Owls");
    EXPECT_EQ(parts.album, "Blue Hours");
    EXPECT_EQ(parts.year, "1979");
    EXPECT_EQ(parts.comment, "1");
    EXPECT_EQ(parts.track, 1);
    // A folder without an artist gives an empty artist.
    EXPECT_EQ(TagPartsOfNames("203 [Song].mp3", "[Hits] 2001").artist, "");
}

// Each test gets its own temporary folder, removed with the fixture; albums go under its music
// folder.
class CheckToolTest : public testing::Test {
protected:
    // mkpath creates missing parents, so nested names such as "Locked/..." work; its result is not
    // checked.
    QString Album(const QString& name) const {
        const QString path = dir_.filePath("music/" + name);
        QDir().mkpath(path);
        return path;
    }
    // A file of the header's frames: 77 frames at 128 kbit/s play two seconds.
    static void AddTrack(const QString& folder, const QString& name, int frames, std::uint32_t header = test::kMpeg1Layer3At128) {
        test::WriteBytes(folder + '/' + name, test::MpegFrames(header, frames));
    }
    // A file that cannot be opened reads as "(missing)", so a comparison fails showing that text
    // rather than matching empty content.
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir dir_;
};

// Track numbers 1xx and 2xx make two discs; the third track starts with an ID3v2 tag, and an empty
// folder sits beside the album.
TEST_F(CheckToolTest, AnAlbumOfTwoDiscsIsTaggedAndListed) {
    const QString album = Album("Night Owls [Blue Hours] 1979");
    AddTrack(album, "101 Night Owls [Low Tide].mp3", 77);
    AddTrack(album, "102 Night Owls [High Tide].mp3", 116);
    test::Bytes withId3v2 = test::Id3v2Tag(200);
    test::Append(withId3v2, test::MpegFrames(test::kMpeg1Layer3At128, 77));
    test::WriteBytes(album + "/201 Night Owls [Dawn].mp3", withId3v2);
    Album("Empty folder");

    CheckTool tool;
    QStringList seen;
    // OnFolder gets the bytes of each entered folder; only its last path part is kept for the
    // comparison.
    tool.OnFolder = [&](const QByteArray& folder) { seen << QFile::decodeName(folder).section('/', -1); };
    const std::vector<CheckProblem> problems = tool.Check(QFile::encodeName(dir_.filePath("music")));
    // The stream after the expectation is evaluated only on failure, that is when problems is not
    // empty, so front() is never called on an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front().path.toStdString() << ' ' << problems.front().kind.toStdString();
    // music is entered first, then both subfolders, the empty one among them.
    EXPECT_EQ(seen, QStringList({"music", "Empty folder", "Night Owls [Blue Hours] 1979"}));

    TID3v1Tag tag;
    ASSERT_TRUE(tag.LoadFromFile(album + "/101 Night Owls [Low Tide].mp3"));
    EXPECT_EQ(tag.Title(), "Low Tide");
    EXPECT_EQ(tag.Artist(), "Night Owls");
    EXPECT_EQ(tag.Album(), "Blue Hours");
    EXPECT_EQ(tag.Year(), "1979");
    EXPECT_EQ(tag.Comment(), "1");
    EXPECT_EQ(tag.Track(), 1);
    EXPECT_EQ(tag.Genre(), 255);
    const test::Bytes dawn = test::ReadBytes(album + "/201 Night Owls [Dawn].mp3");
    // 128 bytes is the fixed size of an ID3v1 tag, so the file must be exactly the bare frames
    // plus that tag.
    EXPECT_EQ(dawn.size(), test::MpegFrames(test::kMpeg1Layer3At128, 77).size() + 128);  // ID3v2 gone, ID3v1 added

    // The track list is compared byte for byte with the stored tests/data/check/two-discs.txt.
    EXPECT_EQ(Read(album + "/Night Owls [Blue Hours] 1979.txt"), Read(test::TestDataPath("check/two-discs.txt")));
    // The playlist holds the bare file names in track order, each ended by CRLF.
    EXPECT_EQ(Read(album + "/Night Owls [Blue Hours] 1979.m3u"),
              "101 Night Owls [Low Tide].mp3\r\n102 Night Owls [High Tide].mp3\r\n201 Night Owls [Dawn].mp3\r\n");
    EXPECT_TRUE(QDir(dir_.filePath("music/Empty folder")).isEmpty());
}

// Each folder has one kind of problem and the last album has none; in the low-rate album the file
// before the bad one is tagged and the file after it is not.
TEST_F(CheckToolTest, ProblemsStopTheirFolder) {
    const QString low = Album("Night Owls [Low Rates] 1980");
    AddTrack(low, "101 Night Owls [Fine].mp3", 77);
    AddTrack(low, "102 Night Owls [Thin].mp3", 77, 0xFFFB8064);  // 112 kbit/s
    AddTrack(low, "103 Night Owls [Never Tagged].mp3", 77);
    const QString badName = Album("Night_Owls [Blue Hours] 1979");
    AddTrack(badName, "101 Night Owls [Low Tide].mp3", 77);
    const QString extra = Album("[Hits] 2001");
    AddTrack(extra, "101 [Song].mp3", 77);
    // Opening for writing creates an empty notes.txt beside the track.
    QFile(extra + "/notes.txt").open(QIODevice::WriteOnly);
    const QString zero = Album("[Silence] 2002");
    AddTrack(zero, "101 [Nothing].mp3", 15);  // no whole second: rate 0
    AddTrack(Album("Night Owls [Blue Hours] 1979"), "101 Night Owls [Low Tide].mp3", 77);

    CheckTool tool;
    std::vector<std::pair<QString, QString>> found;
    for (const CheckProblem& problem : tool.Check(QFile::encodeName(dir_.filePath("music")))) {
        found.emplace_back(QFile::decodeName(problem.path).section('/', -2), problem.kind);
    }
    // Comparing whole vectors also fixes the order in which Check reports the problems.
    const std::vector<std::pair<QString, QString>> expected = {
        {"music/[Hits] 2001", "Extra files"},
        {"[Silence] 2002/101 [Nothing].mp3", "Property"},
        {"Night Owls [Low Rates] 1980/102 Night Owls [Thin].mp3", "Property"},
        {"music/Night_Owls [Blue Hours] 1979", "Name"},
    };
    EXPECT_EQ(found, expected);
    // music itself, holding no audio file, is entered but has no problem of its own
    EXPECT_EQ(CheckSummaryText(tool.Summary()), "6 folders checked, 4 with problems");
    TID3v1Tag tag;
    ASSERT_TRUE(tag.LoadFromFile(low + "/101 Night Owls [Fine].mp3"));
    EXPECT_TRUE(tag.Exists());
    ASSERT_TRUE(tag.LoadFromFile(low + "/103 Night Owls [Never Tagged].mp3"));
    // A file past the problem in its folder gets no tag at all.
    EXPECT_FALSE(tag.Exists());
    // The album with the extra file still gets its track list.
    EXPECT_TRUE(QFileInfo::exists(extra + "/[Hits] 2001.txt"));
}

// Three runs on one album: the first tags and lists, the second must touch no file, and the third
// must rewrite only the two tracks changed in between.
TEST_F(CheckToolTest, ARunAgainWritesOnlyWhatDiffers) {
    const QString album = Album("Night Owls [Blue Hours] 1979");
    const QString low = album + "/101 Night Owls [Low Tide].mp3", high = album + "/102 Night Owls [High Tide].mp3";
    const QString txt = album + "/Night Owls [Blue Hours] 1979.txt", m3u = album + "/Night Owls [Blue Hours] 1979.m3u";
    AddTrack(album, "101 Night Owls [Low Tide].mp3", 77);
    AddTrack(album, "102 Night Owls [High Tide].mp3", 116);
    const QByteArray music = QFile::encodeName(dir_.filePath("music"));
    // The first run's track list counts the tags it wrote in the sizes: a second run changes nothing.
    ASSERT_TRUE(CheckTool().Check(music).empty());
    // The first track as the first run left it, the reference for the third run.
    const test::Bytes tagged = test::ReadBytes(low);
    // Dated back, so that any write shows.
    const auto dateBack = [](const QString& path) {
        // Both access and modification times are set to 1000000000 seconds.
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    };
    const auto untouched = [](const QString& path) {
        struct stat status {};
        // Only the seconds of the modification time are compared; any write after dateBack moves
        // them to the present.
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 && status.st_mtim.tv_sec == 1000000000;
    };
    for (const QString& path : {low, high, txt, m3u}) dateBack(path);
    ASSERT_TRUE(CheckTool().Check(music).empty());
    for (const QString& path : {low, high, txt, m3u}) EXPECT_TRUE(untouched(path)) << path.toStdString();

    // A tag changed by hand is written again; an ID3v2 tag in front of a right ID3v1 tag goes.
    TID3v1Tag tag;
    ASSERT_TRUE(tag.LoadFromFile(high));
    // The edited title no longer matches the file name, so the next run must write the name's
    // title back.
    tag.SetField(TID3v1Tag::kTitle, "Changed");
    ASSERT_TRUE(tag.SaveToFile(high));
    dateBack(high);
    test::Bytes withId3v2 = test::Id3v2Tag(200);
    test::Append(withId3v2, tagged);
    // The tagged file behind an ID3v2 tag replaces the first track; the next run must strip it
    // back to exactly tagged.
    test::WriteBytes(low, withId3v2);
    dateBack(low);
    ASSERT_TRUE(CheckTool().Check(music).empty());
    EXPECT_EQ(test::ReadBytes(low), tagged);
    ASSERT_TRUE(tag.LoadFromFile(high));
    EXPECT_EQ(tag.Title(), "High Tide");
    EXPECT_FALSE(untouched(high));
    // The track list and playlist stay unwritten, since names and sizes did not change.
    EXPECT_TRUE(untouched(txt) && untouched(m3u));
}

// Links in an album folder that lead out of it are reported with their reason; the files they
// lead to keep their content and their mode. So does a file with a hard link outside whose ID3v2
// tag would go: not even the ID3v1 tag is added to it.
TEST_F(CheckToolTest, LinksOutOfTheFolderAreReportedAndLeftAlone) {
    const char* const kAlbum = "Night Owls [Blue Hours] 1979";
    // Each case places, in the album, a link named like its track list, its playlist or a second
    // track, leading to a read-only file outside; the bool chooses a hard link instead of a
    // symbolic one.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"Night Owls [Blue Hours] 1979.txt", "Extra files", false},
        {"Night Owls [Blue Hours] 1979.m3u", "Extra files", false},
        {"102 Night Owls [Linked].mp3", "Tag Info", false},
        {"102 Night Owls [Hard Linked].mp3", "Tag Info", true},
    };
    for (const auto& [linkName, kind, hard] : cases) {
        // A new temporary folder per case keeps the links of earlier cases out of each check.
        QTemporaryDir top;
        const QString album = top.filePath(QString("music/") + kAlbum);
        QDir().mkpath(album);
        AddTrack(album, "101 Night Owls [Low Tide].mp3", 77);
        const QString outside = top.filePath("outside");
        test::Bytes held = test::Id3v2Tag(200);
        test::Append(held, test::MpegFrames(test::kMpeg1Layer3At128, 77));
        test::WriteBytes(outside, held);
        // Owner read only, so the check below shows whether the mode was changed.
        ASSERT_TRUE(QFile::setPermissions(outside, QFile::ReadOwner));
        const QString link = album + '/' + linkName;
        if (hard) {
            ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(link).constData()), 0);
        } else {
            ASSERT_TRUE(QFile::link(outside, link));
        }

        const std::vector<CheckProblem> problems = CheckTool().Check(QFile::encodeName(top.filePath("music")));
        ASSERT_EQ(problems.size(), 1u) << linkName;
        // A problem with a list is reported on the album folder, one with a track on the link
        // itself.
        const bool fileProblem = QString(kind) == "Tag Info";
        EXPECT_EQ(problems[0].path, QFile::encodeName(fileProblem ? link : album));
        EXPECT_EQ(problems[0].kind, kind);
        EXPECT_EQ(problems[0].error, hard ? EMLINK : ELOOP);
        EXPECT_EQ(test::ReadBytes(outside), held) << linkName;
        EXPECT_EQ(QFile::permissions(outside) & QFile::WriteOwner, 0) << linkName;
        // The link is still there and still of its kind afterwards.
        EXPECT_EQ(QFileInfo(link).isSymLink(), !hard);
    }
}

// A check that could not look at a folder says so: it never passes for a clean one.
TEST_F(CheckToolTest, FoldersThatCannotBeReadAreReported) {
    // The album sits under Locked, whose permissions are removed below.
    const QString album = Album("Locked/Night Owls [Blue Hours] 1979");
    AddTrack(album, "101 Night Owls [Low Tide].mp3", 77);
    const QByteArray music = QFile::encodeName(dir_.filePath("music"));
    const QByteArray locked = music + "/Locked";
    // A path that does not exist is reported as itself, with ENOENT.
    const std::vector<CheckProblem> missing = CheckTool().Check(music + "/missing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].path, music + "/missing");
    EXPECT_EQ(missing[0].kind, "Not readable");
    EXPECT_EQ(missing[0].error, ENOENT);

    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    // Whether checked from music or from Locked itself, the one problem must name Locked.
    const std::pair<QByteArray, QByteArray> cases[] = {{music, locked}, {locked, locked}};
    std::vector<std::vector<CheckProblem>> found;
    // A non-empty result skips the test, with that text as the reason.
    const QString why = test::RunUnderPermissionBits([&] {
        for (const auto& [checked, unreadable] : cases) found.push_back(CheckTool().Check(checked));
    });
    ::chmod(locked.constData(), 0755);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    for (std::size_t i = 0; i < found.size(); ++i) {
        ASSERT_EQ(found[i].size(), 1u) << cases[i].first.toStdString();
        EXPECT_EQ(found[i][0].path, cases[i].second);
        EXPECT_EQ(found[i][0].kind, "Not readable");
        EXPECT_EQ(found[i][0].error, EACCES);
    }
}

// However the folder is named, its album name is its own.
TEST_F(CheckToolTest, TheAlbumNameComesFromTheFolder) {
    const QString album = Album("Night Owls [Blue Hours] 1979");
    AddTrack(album, "101 Night Owls [Low Tide].mp3", 77);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(album));
    // Four ways to name one folder: absolute with a trailing slash, ".", "./" and through its
    // parent; the album name must come from the folder's own name, not from the text given.
    const QByteArray named[] = {QFile::encodeName(album) + '/', ".", "./", "../Night Owls [Blue Hours] 1979"};
    for (const QByteArray& folder : named) {
        const std::vector<CheckProblem> problems = CheckTool().Check(folder);
        EXPECT_TRUE(problems.empty()) << folder.toStdString() << ": " << problems.front().kind.toStdString();
        // After each run the folder holds only the track and one list and playlist named after the
        // album; a wrong album name would add files under other names.
        EXPECT_EQ(QDir(album).entryList(QDir::Files, QDir::Name),
                  QStringList({"101 Night Owls [Low Tide].mp3", "Night Owls [Blue Hours] 1979.m3u",
                               "Night Owls [Blue Hours] 1979.txt"}))
            << folder.toStdString();
    }
    QDir::setCurrent(before);
}

// An album deeper than any path the system takes is reached, tagged and listed from its folder,
// also when the folder is named relative to the current one (as typed on the command line).
TEST_F(CheckToolTest, AnAlbumBelowAnyPathLengthIsTaggedInItsFolder) {
    const QString before = QDir::currentPath();
    // Run from dir_, so that Check is given the relative path "music".
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    const QByteArray music = "music";
    ASSERT_EQ(::mkdir(music.constData(), 0755), 0);
    const QByteArray level(200, 'd');
    // Each folder is made and opened relative to its parent's descriptor with mkdirat and openat,
    // since no full path to the deep ones could be opened.
    std::vector<int> folders{::open(music.constData(), O_RDONLY | O_DIRECTORY)};
    for (int depth = 0; depth < 25; ++depth) {  // 5000 bytes of path
        ASSERT_EQ(::mkdirat(folders.back(), level.constData(), 0755), 0);
        folders.push_back(::openat(folders.back(), level.constData(), O_RDONLY | O_DIRECTORY));
    }
    const char* const kAlbum = "Night Owls [Blue Hours] 1979";
    ASSERT_EQ(::mkdirat(folders.back(), kAlbum, 0755), 0);
    const int album = ::openat(folders.back(), kAlbum, O_RDONLY | O_DIRECTORY);
    const test::Bytes frames = test::MpegFrames(test::kMpeg1Layer3At128, 77);
    // O_EXCL makes the open fail if the track already exists.
    const int track = ::openat(album, "101 Night Owls [Low Tide].mp3", O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_EQ(::write(track, frames.data(), frames.size()), ssize_t(frames.size()));
    ::close(track);

    const std::vector<CheckProblem> problems = CheckTool().Check(music);
    // The current folder is restored before any expectation can stop the test.
    QDir::setCurrent(before);
    EXPECT_TRUE(problems.empty()) << problems.front().kind.toStdString() << ": " << problems.front().error;
    struct stat status {};
    ASSERT_EQ(::fstatat(album, "101 Night Owls [Low Tide].mp3", &status, 0), 0);
    // 128 bytes more: the ID3v1 tag was added in place.
    EXPECT_EQ(std::size_t(status.st_size), frames.size() + 128);
    for (const char* list : {"Night Owls [Blue Hours] 1979.txt", "Night Owls [Blue Hours] 1979.m3u"}) {
        EXPECT_EQ(::fstatat(album, list, &status, 0), 0) << list;
    }

    // Taken down from the bottom: no path reaches it.
    for (const char* name : {"101 Night Owls [Low Tide].mp3", "Night Owls [Blue Hours] 1979.txt",
                             "Night Owls [Blue Hours] 1979.m3u"}) {
        ::unlinkat(album, name, 0);
    }
    ::close(album);
    ::unlinkat(folders.back(), kAlbum, AT_REMOVEDIR);
    // Each pass closes the deepest descriptor and removes that folder through its parent's
    // descriptor; the last one left is music's, which is closed after the loop.
    while (folders.size() > 1) {
        ::close(folders.back());
        folders.pop_back();
        ::unlinkat(folders.back(), level.constData(), AT_REMOVEDIR);
    }
    ::close(folders.back());
}

// Names that are not UTF-8 or hold a line end reach the playlist as the bytes the player needs,
// and the tag as the letters they stand for.
TEST_F(CheckToolTest, OddNamesReachThePlaylistAndTheTag) {
    const QString album = Album("Night Owls [Blue Hours] 1979");
    const QByteArray folder = QFile::encodeName(album);
    // latin1 holds a byte that is not valid UTF-8, twoLines a newline inside the name.
    const QByteArray latin1 = "101 Night Owls [Caf\xE9].mp3", twoLines = "102 Night Owls [Two\nLines].mp3";
    for (const QByteArray& name : {latin1, twoLines}) {
        const test::Bytes frames = test::MpegFrames(test::kMpeg1Layer3At128, 77);
        // The byte names go straight to open, with no conversion through QString.
        const int fd = ::open(folder + '/' + name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, frames.data(), frames.size()), ssize_t(frames.size()));
        ::close(fd);
    }
    const std::vector<CheckProblem> problems = CheckTool().Check(QFile::encodeName(dir_.filePath("music")));
    ASSERT_TRUE(problems.empty()) << problems.front().path.toStdString() << ' ' << problems.front().kind.toStdString();

    // realpath gives the resolved absolute folder that the playlist URL is built from; its buffer
    // comes from malloc, hence the free.
    char* real = ::realpath(folder.constData(), nullptr);
    ASSERT_NE(real, nullptr);
    // Percent-encoding every byte but "/" turns the newline into %0A, so the entry stays on one
    // playlist line.
    const QByteArray url = "file://" + (QByteArray(real) + '/' + twoLines).toPercentEncoding("/");
    std::free(real);
    // The non-UTF-8 name is listed as its raw bytes, the two-line name only as a file URL.
    EXPECT_EQ(Read(album + "/Night Owls [Blue Hours] 1979.m3u"), latin1 + "\r\n" + url + "\r\n");
    const QByteArray trackList = Read(album + "/Night Owls [Blue Hours] 1979.txt");
    // In the track list the title is in UTF-8 and the newline shows as a blank.
    EXPECT_TRUE(trackList.contains("\r\n01 Caf\xC3\xA9 ") && trackList.contains("\r\n02 Two Lines ")) << trackList.toStdString();
    TID3v1Tag tag;
    ASSERT_TRUE(tag.LoadFromFile(folder + '/' + latin1));
    // The tag holds the UTF-8 form of the name's byte; the second tag keeps the newline.
    EXPECT_EQ(tag.Title(), "Caf\xC3\xA9");
    ASSERT_TRUE(tag.LoadFromFile(folder + '/' + twoLines));
    EXPECT_EQ(tag.Title(), "Two\nLines");
}

}  // namespace
}  // namespace velmora

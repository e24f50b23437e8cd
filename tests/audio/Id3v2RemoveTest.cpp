/*
 * Tests Tid3v2tag::RemoveTag, which strips the ID3v2 tag found by the last LoadFromFile out of the
 * file on disk. Each test writes a file into a ScratchDir and loads it at a start offset. Some
 * tests then change the file behind the loader's back. The test then calls RemoveTag and checks
 * the returned RemoveResult, the file's bytes, its mode and owner, and the directory listing. A
 * load must come before each removal. The cases that alter the file after loading show that
 * RemoveTag looks at the file again when it runs.
 */
#include "audio/Id3v2.h"

#include "support/Id3v2Tags.h"
#include "support/MpegStream.h"
#include "support/ScratchDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace velmora {
namespace {

using namespace id3v2;
using namespace std::string_literals;
using test::Id3v2Frame;
using test::Id3v2Tag;

// Builds size bytes of a fixed, position-dependent pattern, so audio that is shifted or cut
// differs from the expected string; the i / 7919 term changes the pattern every 7919 bytes, so it
// does not repeat every 256 bytes as i * 131 alone would in a char.
std::string Audio(std::size_t size) {
    std::string audio(size, '\0');
    for (std::size_t i = 0; i < size; ++i) audio[i] = char(i * 131 + i / 7919);
    return audio;
}

// Returns the whole file as a std::string so it compares directly with the strings the tests
// write.
std::string Contents(const QString& path) {
    const test::Bytes bytes = test::ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Keeps only the permission bits (07777: set-id, sticky and rwx), dropping the file-type bits; if
// stat fails the zero-initialised struct gives 0.
int Mode(const QString& path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return int(status.st_mode & 07777);
}

// Each test gets a fresh scratch directory and one tag object that it reuses across several loads.
class Id3v2RemoveTest : public testing::Test {
protected:
    // A tag of exactly 4096 bytes, header included.
    static std::string Tag4096() { return Id3v2Tag(3, Id3v2Frame(3, "TIT2", "\0Title"s), 4096 - 10 - 16); }

    test::ScratchDir dir_;
    Tid3v2tag tag_;
};

// A 3 MiB file must end as exactly the audio, keep mode 0640 and leave no other entry, hidden ones
// included, in the directory.
TEST_F(Id3v2RemoveTest, MovesTheAudioToTheStartAndKeepsPermissions) {
    const std::string audio = Audio(3 * 1024 * 1024);
    const QString path = dir_.Write("song.mp3", Tag4096() + audio);
    ::chmod(QFile::encodeName(path).constData(), 0640);
    ASSERT_EQ(tag_.LoadFromFile(path, 0), 0);
    EXPECT_EQ(tag_.RemoveTag(), RemoveResult::Removed);
    EXPECT_EQ(Contents(path), audio);
    EXPECT_EQ(Mode(path), 0640);
    // Progress ends at 100 and Status keeps the text of the last stage.
    EXPECT_EQ(tag_.Progress(), 100);
    EXPECT_EQ(tag_.Status(), "Re-positioning audio data");
    EXPECT_EQ(QDir(dir_.Path("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"song.mp3"});
    // Nothing is left to remove.
    EXPECT_EQ(tag_.RemoveTag(), RemoveResult::NoTag);
}

// The tag starts after four foreign bytes and is loaded at offset 4; those bytes must survive
// while header, body and footer all go.
TEST_F(Id3v2RemoveTest, KeepsBytesBeforeTheStartOffsetAndRemovesAFooter) {
    const std::string head = "HEAD";
    const std::string body = Id3v2Frame(4, "TIT2", "\0T"s);
    // The ten-byte footer repeats the header with the identifier reversed and the syncsafe body
    // size; flag 0x10, also passed to Id3v2Tag, marks a footer as present.
    const std::string footer = "3DI\x04\0\x10"s + test::Syncsafe32(std::uint32_t(body.size()));
    const QString path = dir_.Write("x.mp3", head + Id3v2Tag(4, body, 0, 0x10) + footer + "AUDIO");
    ASSERT_EQ(tag_.LoadFromFile(path, 4), 0);
    EXPECT_TRUE(tag_.FooterPresent());
    EXPECT_EQ(tag_.RemoveTag(), RemoveResult::Removed);
    EXPECT_EQ(Contents(path), "HEADAUDIO");
}

TEST_F(Id3v2RemoveTest, TagCutShortByTheFileEndRemovesTheRest) {
    // The tag grew beyond the file after the load: everything from the tag on goes.
    const QString path = dir_.Write("x.mp3", Id3v2Tag(3, Id3v2Frame(3, "TIT2", "\0T"s), 10) + "AUDIO");
    ASSERT_EQ(tag_.LoadFromFile(path, 0), 0);
    // After the load the file is replaced by the first 100 bytes of a tag that declares 2000 bytes
    // of padding, so the tag now runs past the end of the file.
    dir_.Write("x.mp3", Id3v2Tag(3, "", 2000).substr(0, 100));
    EXPECT_EQ(tag_.RemoveTag(), RemoveResult::Removed);
    EXPECT_EQ(Contents(path), "");
}

// Cases in which RemoveTag changes nothing: each checks its RemoveResult and that the bytes on
// disk stayed as they were.
TEST_F(Id3v2RemoveTest, RefusalsLeaveTheFileUntouched) {
    Tid3v2tag fresh;
    // A tag object that was never loaded refuses with NothingLoaded.
    EXPECT_EQ(fresh.RemoveTag(), RemoveResult::NothingLoaded);

    const std::string original = Tag4096() + Audio(5000);
    const QString path = dir_.Write("x.mp3", original);
    // A load that found no tag makes the next removal answer LoadFailed.
    ASSERT_EQ(tag_.LoadFromFile(dir_.Write("none.mp3", Audio(5000)), 0), kNoTag);
    EXPECT_EQ(tag_.RemoveTag(), RemoveResult::LoadFailed);

    ASSERT_EQ(tag_.LoadFromFile(path, 0), 0);
    ::chmod(QFile::encodeName(path).constData(), 0444);
    // Without write permission the file is refused as ReadOnly, and its mode stays 0444.
    EXPECT_EQ(tag_.RemoveTag(), RemoveResult::ReadOnly);
    EXPECT_EQ(Contents(path), original);
    EXPECT_EQ(Mode(path), 0444);

    const QString hidden = dir_.Write(".hidden.mp3", original);
    ASSERT_EQ(tag_.LoadFromFile(hidden, 0), 0);
    // A name starting with a dot is also refused as ReadOnly.
    EXPECT_EQ(tag_.RemoveTag(), RemoveResult::ReadOnly);
    EXPECT_EQ(Contents(hidden), original);

    const QString gone = dir_.Write("gone.mp3", original);
    ASSERT_EQ(tag_.LoadFromFile(gone, 0), 0);
    QFile::remove(gone);
    // The file is deleted between load and removal, so it cannot be opened.
    EXPECT_EQ(tag_.RemoveTag(), RemoveResult::CannotOpen);

    const QString changed = dir_.Write("changed.mp3", original);
    ASSERT_EQ(tag_.LoadFromFile(changed, 0), 0);
    // The file is rewritten without a tag after the load; RemoveTag finds no tag there and leaves
    // the new contents alone.
    dir_.Write("changed.mp3", Audio(5000));
    EXPECT_EQ(tag_.RemoveTag(), RemoveResult::NoTag);
    EXPECT_EQ(Contents(changed), Audio(5000));

    const QString shrunk = dir_.Write("shrunk.mp3", "xxxx" + original);
    ASSERT_EQ(tag_.LoadFromFile(shrunk, 4), 0);
    dir_.Write("shrunk.mp3", "xx");
    EXPECT_EQ(tag_.RemoveTag(), RemoveResult::Removed);  // shorter than the start offset: nothing to do
    EXPECT_EQ(Contents(shrunk), "xx");
}

// The file name holds a byte that is not valid UTF-8 on its own, so the file is created with
// open() on the raw bytes. After removal its size must equal the audio alone and, if the chown
// worked, it must still belong to 4321:4321.
TEST_F(Id3v2RemoveTest, NameThatIsNotUtf8KeepsItsOwner) {
    const QByteArray name = QFile::encodeName(dir_.Path("")) + "/caf\xe9.mp3";
    const std::string audio = Audio(2000);
    const std::string tagged = Tag4096() + audio;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, tagged.data(), tagged.size()), ssize_t(tagged.size()));
    ::close(fd);
    // Giving a file to another uid normally needs privilege; when chown fails, the owner checks
    // are skipped.
    const bool mayGiveAway = ::chown(name.constData(), 4321, 4321) == 0;
    // LoadFromFile receives the raw QByteArray name rather than a QString.
    ASSERT_EQ(tag_.LoadFromFile(name, 0), 0);
    EXPECT_EQ(tag_.RemoveTag(), RemoveResult::Removed);
    struct stat status {};
    ASSERT_EQ(::stat(name.constData(), &status), 0);
    EXPECT_EQ(status.st_size, off_t(audio.size()));
    if (mayGiveAway) {
        EXPECT_EQ(status.st_uid, 4321u);
        EXPECT_EQ(status.st_gid, 4321u);
    }
}

// A rewrite never goes through a link, nor splits hard links: both files stay as they were.
TEST_F(Id3v2RemoveTest, LinkedFilesAreLeftAsTheyAre) {
    const std::string tagged = Tag4096() + Audio(2000);
    const QString target = dir_.Write("target.mp3", tagged);
    const QString link = dir_.Path("link.mp3"), second = dir_.Path("second.mp3");
    ASSERT_EQ(::symlink("target.mp3", QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()), 0);
    // Each name loads fine and then removal refuses it. The symlink gives ELOOP and the second
    // name of the hard-linked file gives EMLINK, both read back through RemoveError.
    for (const auto& [path, error] : {std::pair{link, ELOOP}, std::pair{second, EMLINK}}) {
        ASSERT_EQ(tag_.LoadFromFile(path, 0), 0);
        EXPECT_EQ(tag_.RemoveTag(), RemoveResult::CannotOpen);
        EXPECT_EQ(tag_.RemoveError(), error);
    }
    // Afterwards the link is still a link, the target's bytes are intact, and both hard-linked
    // names still report one size.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Contents(target), tagged);
    EXPECT_EQ(QFileInfo(target).size(), QFileInfo(second).size());
}

}  // namespace
}  // namespace velmora

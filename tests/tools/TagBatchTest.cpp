// The tag editor's writes on copies of real MPEG files: only the tag's bytes change.
#include "audio/Id3v1.h"
#include "audio/TagCodePage.h"
#include "core/Messages.h"
#include "support/FileSystemTraps.h"
#include "support/MpegStream.h"
#include "support/TestData.h"
#include "tools/TagBatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>

namespace velmora {
namespace {

using test::Bytes;

// Every copy is made from the same untagged MPEG bytes, so a tag's effect shows as a difference
// from audio_.
class TagBatchTest : public testing::Test {
protected:
    TagBatchTest() { audio_ = test::ReadBytes(test::TestDataPath("mpeg/cbr40_stereo_32k.mp3")); }
    QString Copy(const QString& name) const {
        const QString path = dir_.filePath(name);
        test::WriteBytes(path, audio_);
        return path;
    }
    // Only the given field is enabled, so a save leaves every other field of an existing tag as it
    // was.
    static TagFieldValues Only(TagEditorField field, std::string text) {
        TagFieldValues values;
        values.enabled[field] = true;
        values.texts[field] = std::move(text);
        return values;
    }

    QTemporaryDir dir_;
    Bytes audio_;
};

TEST(TrackTextTest, OnlyASignAndDigitsFrom1To99) {
    // A track is taken only as one optional '+' followed by digits, with values 1 to 99; spaces,
    // '-', a second sign, trailing letters, 0, 100 and an over-long number all give 0.
    const std::pair<const char*, int> cases[] = {{"7", 7}, {"+7", 7}, {"07", 7}, {"99", 99}, {"0", 0}, {"ab", 0},
                                                 {"-1", 0}, {"", 0}, {"100", 0}, {" 7", 0}, {"7 ", 0}, {"7a", 0},
                                                 {"++7", 0}, {"+", 0}, {"99999999999", 0}};
    for (const auto& [text, number] : cases) EXPECT_EQ(TrackNumberOfText(text), number) << text;
}

TEST_F(TagBatchTest, SaveAppendsOneTagAndKeepsTheOtherFields) {
    const QString path = Copy("a.mp3");
    TagFieldValues values;
    // The fields are title, artist, album, track, year and comment; artist and year are disabled,
    // so "ignored" and "1999" are never written.
    values.enabled = {true, false, true, true, false, true};
    values.texts = {"Title", "ignored", "Album", "7", "1999", std::string(28, 'c')};
    ASSERT_EQ(SaveTagFields(path, values).result, TagWriteResult::kDone);
    Bytes written = test::ReadBytes(path);
    // An ID3v1 tag is 128 bytes at the end of the file, and the audio bytes before it must stay
    // the same.
    ASSERT_EQ(written.size(), audio_.size() + 128);
    EXPECT_TRUE(std::equal(audio_.begin(), audio_.end(), written.begin()));

    // A save with only the artist enabled keeps the earlier title, album, track and comment, and
    // replaces the tag rather than adding a second one.
    ASSERT_EQ(SaveTagFields(path, Only(kTagArtist, "Artist")).result, TagWriteResult::kDone);
    TID3v1Tag tag;
    ASSERT_TRUE(tag.LoadFromFile(path));
    EXPECT_EQ(tag.Title(), "Title");
    EXPECT_EQ(tag.Artist(), "Artist");
    EXPECT_EQ(tag.Album(), "Album");
    EXPECT_EQ(tag.Track(), 7);
    EXPECT_EQ(tag.Year(), "");
    EXPECT_EQ(tag.Comment(), std::string(28, 'c'));
    EXPECT_EQ(test::ReadBytes(path).size(), audio_.size() + 128);

    // Track texts that are not 1 to 99 are stored as 0.
    for (const char* text : {"0", "ab", "-1", ""}) {
        ASSERT_EQ(SaveTagFields(path, Only(kTagTrack, text)).result, TagWriteResult::kDone);
        ASSERT_TRUE(tag.LoadFromFile(path));
        EXPECT_EQ(tag.Track(), 0) << text;
    }
}

TEST_F(TagBatchTest, ReadOnlyFilesMissingFilesAndRemoval) {
    const QString path = Copy("a.mp3");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    // With read permission only for owner and group, the save still succeeds, and afterwards the
    // owner can write the file.
    ASSERT_EQ(SaveTagFields(path, Only(kTagTitle, "T")).result, TagWriteResult::kDone);
    EXPECT_TRUE(QFile::permissions(path) & QFile::WriteOwner);

    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    // With owner read alone, removal fails, whatever the process could open, and the tag stays in
    // place.
    EXPECT_EQ(RemoveTagFields(path).result, TagWriteResult::kFailed);  // even for root, who could open it
    EXPECT_EQ(test::ReadBytes(path).size(), audio_.size() + 128);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(RemoveTagFields(path).result, TagWriteResult::kDone);
    EXPECT_EQ(test::ReadBytes(path), audio_);
    // Removing from an untagged file succeeds without changing a byte.
    EXPECT_EQ(RemoveTagFields(path).result, TagWriteResult::kDone);  // no tag: nothing to do
    EXPECT_EQ(test::ReadBytes(path), audio_);

    // A file that does not exist is reported as missing for both save and removal, not as a plain
    // failure.
    EXPECT_EQ(SaveTagFields(dir_.filePath("missing.mp3"), Only(kTagTitle, "T")).result, TagWriteResult::kMissing);
    EXPECT_EQ(RemoveTagFields(dir_.filePath("missing.mp3")).result, TagWriteResult::kMissing);
}

TEST_F(TagBatchTest, AFullDiskLeavesTheFileAsItWas) {
    const QString mountPoint = dir_.filePath("tiny");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("tiny"));
    test::TinyFileSystem tiny(mountPoint, 64);
    // The test is skipped when the small file system cannot be set up, for example without the
    // rights to mount it.
    if (!tiny.Ready()) GTEST_SKIP() << tiny.Why().toStdString();
    const QString path = mountPoint + "/full.mp3";
    Bytes full = audio_;
    // Only 50 bytes are left free after the file, fewer than the 128 a tag needs, so a write could
    // stop partway.
    full.resize(64 * 1024 - 50);  // part of a tag would fit
    test::WriteBytes(path, full);
    EXPECT_EQ(SaveTagFields(path, Only(kTagTitle, "Full")).result, TagWriteResult::kFailed);
    // After the failed save, the file is byte for byte what it was, with no partial tag.
    EXPECT_EQ(test::ReadBytes(path), full);
}

// The track decides the comment's room (28 characters with one, 30 without), whatever the order of
// the fields, and a comment never loses half a character to the track bytes.
TEST_F(TagBatchTest, TheTrackDecidesTheRoomOfTheComment) {
    // The current code page is saved and put back at the end, so later tests see the same one.
    const std::shared_ptr<const CodePage> page = TagCodePage();
    SetTagCodePage(*CodePage::Named("SHIFT_JIS"));
    const std::string kanji = "\xE6\x97\xA5";  // one character, two bytes in Shift-JIS
    std::string thirtyBytes = "a";
    for (int i = 0; i < 15; ++i) thirtyBytes += kanji;
    std::string twentySevenBytes = "a";
    for (int i = 0; i < 13; ++i) twentySevenBytes += kanji;
    struct Case {
        const char* oldTrack;
        std::string comment;
        const char* track;
        std::string kept;
        int keptTrack;
    };
    const Case cases[] = {
        {"5", std::string(30, 'c'), "0", std::string(30, 'c'), 0},
        {"0", std::string(30, 'c'), "3", std::string(28, 'c'), 3},
        {"0", thirtyBytes, "3", twentySevenBytes, 3},
    };
    for (const Case& c : cases) {
        const QString path = Copy("a.mp3");
        ASSERT_EQ(SaveTagFields(path, Only(kTagTrack, c.oldTrack)).result, TagWriteResult::kDone);
        TagFieldValues values = Only(kTagComment, c.comment);
        values.enabled[kTagTrack] = true;
        values.texts[kTagTrack] = c.track;
        ASSERT_EQ(SaveTagFields(path, values).result, TagWriteResult::kDone);
        TID3v1Tag tag;
        ASSERT_TRUE(tag.LoadFromFile(path));
        EXPECT_EQ(tag.Comment(), c.kept) << c.track;
        EXPECT_EQ(tag.Track(), c.keptTrack);
    }
    SetTagCodePage(*page);
}

// An ID3v1 tag belongs only behind MPEG audio and MPEGplus; behind anything else it breaks the
// file, so such files are left as they are.
TEST_F(TagBatchTest, OnlyMpegAudioAndMpegPlusFilesTakeATag) {
    // Accepted extensions are compared without regard to case ("a.MP2"); "mp3" without a dot has
    // no extension and is refused.
    const std::pair<const char*, TagWriteResult> cases[] = {
        {"a.mp3", TagWriteResult::kDone},        {"a.MP2", TagWriteResult::kDone},
        {"a.mpa", TagWriteResult::kDone},        {"a.mpc", TagWriteResult::kDone},
        {"a.mp+", TagWriteResult::kDone},        {"a.flac", TagWriteResult::kNotMpegFile},
        {"a.ogg", TagWriteResult::kNotMpegFile}, {"a.opus", TagWriteResult::kNotMpegFile},
        {"a.m4a", TagWriteResult::kNotMpegFile}, {"a.wv", TagWriteResult::kNotMpegFile},
        {"a.ape", TagWriteResult::kNotMpegFile}, {"a.wav", TagWriteResult::kNotMpegFile},
        {"a.txt", TagWriteResult::kNotMpegFile}, {"mp3", TagWriteResult::kNotMpegFile},
    };
    for (const auto& [name, result] : cases) {
        const QString path = Copy(name);
        EXPECT_EQ(SaveTagFields(path, Only(kTagTitle, "T")).result, result) << name;
        // The size grows by 128 only when the save is done; a refused file keeps its length.
        EXPECT_EQ(test::ReadBytes(path).size(), audio_.size() + (result == TagWriteResult::kDone ? 128 : 0)) << name;
        EXPECT_EQ(RemoveTagFields(path).result, result) << name;
        // Removal on a refused file also changes nothing, so every case ends with the original
        // bytes.
        EXPECT_EQ(test::ReadBytes(path), audio_) << name;
        QFile::remove(path);
    }
}

// A linked file is refused: neither the link nor the file it leads to changes, not even its mode.
TEST_F(TagBatchTest, ALinkIsLeftAsItIs) {
    QDir(dir_.path()).mkdir("outside");
    const QString target = dir_.filePath("outside/target.mp3");
    test::WriteBytes(target, audio_);
    // The target is made read-only, so any mode change made through the link would show in its
    // write bit.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner));
    const QString link = dir_.filePath("link.mp3");
    ASSERT_TRUE(QFile::link(target, link));
    // Both save and removal refuse the link and report ELOOP.
    for (const TagWriteOutcome& outcome : {SaveTagFields(link, Only(kTagTitle, "T")), RemoveTagFields(link)}) {
        EXPECT_EQ(outcome.result, TagWriteResult::kFailed);
        EXPECT_EQ(outcome.error, ELOOP);
    }
    EXPECT_EQ(test::ReadBytes(target), audio_);
    // The target's owner still has no write permission, so the link was not followed to change its
    // mode.
    EXPECT_EQ(QFile::permissions(target) & QFile::WriteOwner, 0);
    // The failure text ends with the link's name and, in parentheses, the message for a symbolic
    // link.
    EXPECT_TRUE(TagWriteFailureText(SaveTagFields(link, Only(kTagTitle, "T")), Msg::CannotWriteTag, link)
                    .endsWith("link.mp3 (" + MessageText(Msg::FileIsSymbolicLink) + ")"));
}

}  // namespace
}  // namespace velmora

// The tag editor's writes on copies of real MPEG files: only the tag's bytes change.
#include "audio/Id3v1.h"
#include "support/FileSystemTraps.h"
#include "support/MpegStream.h"
#include "support/TestData.h"
#include "tools/TagBatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace velmora {
namespace {

using test::Bytes;

class TagBatchTest : public testing::Test {
protected:
    TagBatchTest() { audio_ = test::ReadBytes(test::TestDataPath("mpeg/cbr40_stereo_32k.mp3")); }
    QString Copy(const QString& name) const {
        const QString path = dir_.filePath(name);
        test::WriteBytes(path, audio_);
        return path;
    }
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
    const std::pair<const char*, int> cases[] = {{"7", 7}, {"+7", 7}, {"07", 7}, {"99", 99}, {"0", 0}, {"ab", 0},
                                                 {"-1", 0}, {"", 0}, {"100", 0}, {" 7", 0}, {"7 ", 0}, {"7a", 0},
                                                 {"++7", 0}, {"+", 0}, {"99999999999", 0}};
    for (const auto& [text, number] : cases) EXPECT_EQ(TrackNumberOfText(text), number) << text;
}

TEST_F(TagBatchTest, SaveAppendsOneTagAndKeepsTheOtherFields) {
    const QString path = Copy("a.mp3");
    TagFieldValues values;
    values.enabled = {true, false, true, true, false, true};
    values.texts = {"Title", "ignored", "Album", "7", "1999", std::string(28, 'c')};
    ASSERT_EQ(SaveTagFields(path, values), TagWriteResult::kDone);
    Bytes written = test::ReadBytes(path);
    ASSERT_EQ(written.size(), audio_.size() + 128);
    EXPECT_TRUE(std::equal(audio_.begin(), audio_.end(), written.begin()));

    ASSERT_EQ(SaveTagFields(path, Only(kTagArtist, "Artist")), TagWriteResult::kDone);
    TID3v1Tag tag;
    ASSERT_TRUE(tag.LoadFromFile(path));
    EXPECT_EQ(tag.Title(), "Title");
    EXPECT_EQ(tag.Artist(), "Artist");
    EXPECT_EQ(tag.Album(), "Album");
    EXPECT_EQ(tag.Track(), 7);
    EXPECT_EQ(tag.Year(), "");
    EXPECT_EQ(tag.Comment(), std::string(28, 'c'));
    EXPECT_EQ(test::ReadBytes(path).size(), audio_.size() + 128);

    for (const char* text : {"0", "ab", "-1", ""}) {
        ASSERT_EQ(SaveTagFields(path, Only(kTagTrack, text)), TagWriteResult::kDone);
        ASSERT_TRUE(tag.LoadFromFile(path));
        EXPECT_EQ(tag.Track(), 0) << text;
    }
}

TEST_F(TagBatchTest, ReadOnlyFilesMissingFilesAndRemoval) {
    const QString path = Copy("a.mp3");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    ASSERT_EQ(SaveTagFields(path, Only(kTagTitle, "T")), TagWriteResult::kDone);
    EXPECT_TRUE(QFile::permissions(path) & QFile::WriteOwner);

    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    EXPECT_EQ(RemoveTagFields(path), TagWriteResult::kFailed);  // even for root, who could open it
    EXPECT_EQ(test::ReadBytes(path).size(), audio_.size() + 128);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(RemoveTagFields(path), TagWriteResult::kDone);
    EXPECT_EQ(test::ReadBytes(path), audio_);
    EXPECT_EQ(RemoveTagFields(path), TagWriteResult::kDone);  // no tag: nothing to do
    EXPECT_EQ(test::ReadBytes(path), audio_);

    EXPECT_EQ(SaveTagFields(dir_.filePath("missing.mp3"), Only(kTagTitle, "T")), TagWriteResult::kMissing);
    EXPECT_EQ(RemoveTagFields(dir_.filePath("missing.mp3")), TagWriteResult::kMissing);
}

TEST_F(TagBatchTest, AFullDiskLeavesTheFileAsItWas) {
    const QString mountPoint = dir_.filePath("tiny");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("tiny"));
    test::TinyFileSystem tiny(mountPoint, 64);
    if (!tiny.Ready()) GTEST_SKIP() << tiny.Why().toStdString();
    const QString path = mountPoint + "/full.mp3";
    Bytes full = audio_;
    full.resize(64 * 1024 - 50);  // part of a tag would fit
    test::WriteBytes(path, full);
    EXPECT_EQ(SaveTagFields(path, Only(kTagTitle, "Full")), TagWriteResult::kFailed);
    EXPECT_EQ(test::ReadBytes(path), full);
}

}  // namespace
}  // namespace velmora

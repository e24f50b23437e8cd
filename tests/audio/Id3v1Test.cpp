/*
 * Tests two ID3v1 readers of the 128-byte block at the end of a file. TID3v1Tag loads a block,
 * stream region or file into trimmed texts, a track and a genre, and tracks edits through
 * Modified. It writes the block back through Save, SaveToFile and RemoveFromFile. TID3v1 only
 * reads a file and reports a version. Texts pass through the tag code page, a setting held outside
 * the tag object, which one test changes and then restores.
 */
#include "audio/Id3v1.h"

#include "audio/TagCodePage.h"

#include "support/MpegStream.h"
#include "support/TestData.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::Bytes;
using namespace std::string_view_literals;

// Each test gets its own temporary directory, and Write always uses the same name, so a second
// call replaces the first file.
class Id3v1Test : public testing::Test {
protected:
    QString Write(const Bytes& bytes) {
        const QString path = dir_.filePath("x.mp3");
        test::WriteBytes(path, bytes);
        return path;
    }
    // Puts 300 filler bytes before the tag, so the file is 428 bytes with the tag at offset 300,
    // numbers the size and stream checks below rely on.
    static Bytes WithAudio(const Bytes& tag) {
        Bytes file(300, 0x55);
        test::Append(file, tag);
        return file;
    }

    QTemporaryDir dir_;
};

// The title's trailing tab and blanks are trimmed while the artist's leading blanks stay. The
// album stops at its zero byte, and byte 0xE9 is read as ISO-8859-1 into UTF-8 é. Loading alone
// leaves Modified false.
TEST_F(Id3v1Test, TagLoadsTextsTrackAndGenre) {
    TID3v1Tag tag;
    tag.Load(test::Id3v1Tag({.title = "Caf\xE9 au lait \t ", .artist = "  Lead", .album = "A\0B"sv,
                             .year = "1999", .comment = "note", .zeroByte = 0, .trackByte = 7, .genre = 17}));
    EXPECT_TRUE(tag.Exists());
    EXPECT_FALSE(tag.Modified());
    EXPECT_EQ(tag.Title(), "Caf\u00E9 au lait");
    EXPECT_EQ(tag.Artist(), "  Lead");
    EXPECT_EQ(tag.Album(), "A");
    EXPECT_EQ(tag.Year(), "1999");
    EXPECT_EQ(tag.Comment(), "note");
    EXPECT_EQ(tag.Track(), 7);
    EXPECT_FALSE(tag.NoTrack());
    EXPECT_EQ(tag.Genre(), 17);
    EXPECT_EQ(tag.GenreName(), "Rock");
}

TEST_F(Id3v1Test, TagTellsTheTrackFormFromBytes125And126) {
    struct Case {
        int zeroByte, trackByte;
        std::string_view comment;
        bool noTrack;
        int track;
        std::string_view loaded;
    };
    const std::string_view thirty = "a comment of 30 characters, x";  // 29 characters + "x" below
    const std::string full = std::string(thirty) + "x";
    // Track form needs byte 125 zero and byte 126 nonzero; then byte 126 is the track and the
    // comment ends at 28 bytes. If the comment runs through both bytes, or both are zero, NoTrack
    // is true and Track is 0.
    const Case cases[] = {
        {0, 7, "twenty-eight characters long", false, 7, "twenty-eight characters long"},
        {-1, -1, full, true, 0, full},  // bytes 125 and 126 are the comment's last characters
        {0, 0, "short", true, 0, "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded);
        TID3v1Tag tag;
        tag.Load(test::Id3v1Tag({.comment = c.comment, .zeroByte = c.zeroByte, .trackByte = c.trackByte}));
        EXPECT_EQ(tag.NoTrack(), c.noTrack);
        EXPECT_EQ(tag.Track(), c.track);
        EXPECT_EQ(tag.Comment(), c.loaded);
        EXPECT_EQ(tag.GenreName(), "");  // genre 255
    }
}

// A block of 128 'T' bytes lacks the TAG identifier, so it is no tag. Loading it still clears the
// old title, track and genre and the pending artist edit, and here an empty genre reads as 0.
TEST_F(Id3v1Test, EveryLoadStartsFromAnEmptyTag) {
    TID3v1Tag tag;
    tag.Load(test::Id3v1Tag({.title = "Old", .zeroByte = 0, .trackByte = 3, .genre = 5}));
    tag.SetField(TID3v1Tag::kArtist, "changed");
    const Bytes notATag(128, 'T');
    tag.Load(notATag);
    EXPECT_FALSE(tag.Exists());
    EXPECT_FALSE(tag.Modified());
    EXPECT_EQ(tag.Title(), "");
    EXPECT_EQ(tag.Artist(), "");
    EXPECT_EQ(tag.Track(), 0);
    EXPECT_FALSE(tag.NoTrack());
    EXPECT_EQ(tag.Genre(), 0);

    // A block one byte short of 128 is rejected as well.
    Bytes shortTag = test::Id3v1Tag({.title = "Old"});
    shortTag.pop_back();
    tag.Load(shortTag);
    EXPECT_FALSE(tag.Exists());
}

// Widths count characters, not UTF-8 bytes: 29 x's plus two é's are 31 characters, cut to 30. That
// keeps one é and leaves 31 bytes.
TEST_F(Id3v1Test, SetFieldCutsToTheFieldWidthInCharacters) {
    TID3v1Tag tag;
    tag.SetField(TID3v1Tag::kTitle, std::string(29, 'x') + "\u00E9\u00E9");
    EXPECT_EQ(tag.Title(), std::string(29, 'x') + "\u00E9");
    EXPECT_TRUE(tag.Modified());
    tag.SetField(TID3v1Tag::kYear, "20245");
    EXPECT_EQ(tag.Year(), "2024");
    tag.SetField(TID3v1Tag::kComment, std::string(30, 'c'));  // a new tag has a track byte: 28
    EXPECT_EQ(tag.Comment(), std::string(28, 'c'));
    tag.SetField(6, "ignored");
    tag.SetField(0, "ignored");

    // Load clears Modified, and setting a field to the text it already holds leaves it cleared.
    tag.Load(test::Id3v1Tag({.artist = "Same"}));
    tag.SetField(TID3v1Tag::kArtist, "Same");
    EXPECT_FALSE(tag.Modified());
    tag.SetField(TID3v1Tag::kComment, std::string(31, 'c'));  // plain ID3v1 tag: 30
    EXPECT_EQ(tag.Comment(), std::string(30, 'c'));
    EXPECT_TRUE(tag.Modified());
}

// The expected bytes show the layout: TAG at 0, title from 3, comment from 97 (3 + 30 + 30 + 30 +
// 4), zero at 125, track at 126 and genre at 127. Every unused byte is a blank. é becomes its
// Latin-1 byte 0xE9, Ω has none and becomes '?', and a new tag's genre is 0.
TEST_F(Id3v1Test, SavePadsWithBlanksAndWritesTheTrackBytes) {
    TID3v1Tag tag;
    tag.SetField(TID3v1Tag::kTitle, "T\u00E9\u03A9");  // Ω is not ISO-8859-1
    tag.SetField(TID3v1Tag::kComment, "note");
    tag.SetTrack(12);
    Id3v1Block block = tag.Save();
    EXPECT_FALSE(tag.Modified());
    Bytes expected(128, ' ');
    expected[0] = 'T', expected[1] = 'A', expected[2] = 'G';
    expected[3] = 'T', expected[4] = 0xE9, expected[5] = '?';
    expected[97] = 'n', expected[98] = 'o', expected[99] = 't', expected[100] = 'e';
    expected[125] = 0, expected[126] = 12, expected[127] = 0;
    EXPECT_EQ(Bytes(block.begin(), block.end()), expected);

    // Removing the track makes the comment's last two characters (here blanks) reappear.
    tag.SetTrack(0);
    EXPECT_TRUE(tag.NoTrack());
    block = tag.Save();
    EXPECT_EQ(block[125], ' ');
    EXPECT_EQ(block[126], ' ');

    // A 30-character comment of a plain tag keeps only 28 once a track is written.
    tag.Load(test::Id3v1Tag({.comment = "123456789012345678901234567890"}));
    tag.SetTrack(4);
    block = tag.Save();
    tag.Load(block);
    EXPECT_EQ(tag.Comment(), "1234567890123456789012345678");
    EXPECT_EQ(tag.Track(), 4);
}

// The same title bytes decode as Latin-1 letters first and differently once another page is set,
// so texts depend on the page in force at Load.
TEST_F(Id3v1Test, TextsAreInTheTagCodePage) {
    const Bytes bytes = test::Id3v1Tag({.title = "\xCF\xF0\xE8\xE2\xE5\xF2", .artist = "\xC6"});
    Id3v1Block block;
    std::copy(bytes.begin(), bytes.end(), block.begin());
    TID3v1Tag tag;
    tag.Load(block);
    EXPECT_EQ(tag.Title(), "\u00CF\u00F0\u00E8\u00E2\u00E5\u00F2");  // ISO-8859-1 until set

    // The page is not stored in the tag, so it takes effect on the next Load, and
    // ReadMpegAudioTagBlock decodes with it too.
    SetTagCodePage(*CodePage::Named("WINDOWS-1251"));
    tag.Load(block);
    EXPECT_EQ(tag.Title(), "Привет");
    EXPECT_EQ(ReadMpegAudioTagBlock(block).Artist, "Ж");
    // Saving encodes with the page: title bytes 3 to 8 come back unchanged, the album starts at
    // 63, Ё becomes 0xA8, and Ω, missing from the page, becomes '?'.
    tag.SetField(TID3v1Tag::kAlbum, "ЁΩ");  // Ω is not in the page
    const Id3v1Block saved = tag.Save();
    EXPECT_TRUE(std::equal(saved.begin() + 3, saved.begin() + 9, block.begin() + 3));
    EXPECT_EQ(saved[63], 0xA8);
    EXPECT_EQ(saved[64], '?');
    // Later tests expect the Latin-1 page, so it is put back.
    SetTagCodePage(CodePage::Latin1());
}

// Rewriting a loaded tag overwrites the last 128 bytes in place, so the 428-byte file keeps its
// size and fields not set keep their loaded values.
TEST_F(Id3v1Test, SaveToFileOverwritesInPlaceOrAppends) {
    const Bytes tagged = WithAudio(test::Id3v1Tag({.title = "Old", .artist = "Keep"}));
    const QString path = Write(tagged);
    TID3v1Tag tag;
    ASSERT_TRUE(tag.LoadFromFile(path));
    tag.SetField(TID3v1Tag::kTitle, "New");
    ASSERT_TRUE(tag.SaveToFile(path));
    EXPECT_EQ(test::ReadBytes(path).size(), tagged.size());
    ASSERT_TRUE(tag.LoadFromFile(path));
    EXPECT_EQ(tag.Title(), "New");
    EXPECT_EQ(tag.Artist(), "Keep");

    // RemoveFromFile cuts exactly the last 128 bytes and reports success, also when no tag is left
    // to cut.
    ASSERT_TRUE(TID3v1Tag::RemoveFromFile(path));
    EXPECT_EQ(test::ReadBytes(path), Bytes(tagged.begin(), tagged.end() - 128));
    ASSERT_TRUE(TID3v1Tag::RemoveFromFile(path));  // no tag: nothing happens
    EXPECT_EQ(test::ReadBytes(path).size(), tagged.size() - 128);

    // With the tag gone, SaveToFile adds 128 bytes, reaching 428 again.
    ASSERT_TRUE(tag.SaveToFile(path));  // appended
    EXPECT_EQ(test::ReadBytes(path).size(), tagged.size());

    // A 10-byte file cannot hold a tag, so one is added: 10 + 128 = 138.
    const QString tiny = Write(Bytes(10, 'T'));  // shorter than a tag: appended
    ASSERT_TRUE(tag.SaveToFile(tiny));
    EXPECT_EQ(test::ReadBytes(tiny).size(), 138u);
}

// A missing path fails every call, and SaveToFile does not create the file.
TEST_F(Id3v1Test, MissingFilesFail) {
    const QString missing = dir_.filePath("missing.mp3");
    TID3v1Tag tag;
    EXPECT_FALSE(tag.LoadFromFile(missing));
    EXPECT_FALSE(tag.Exists());
    EXPECT_FALSE(tag.SaveToFile(missing));
    EXPECT_FALSE(TID3v1Tag::RemoveFromFile(missing));
    EXPECT_FALSE(QFile::exists(missing));
}

// LoadFromStream takes a start and a length and looks at the region's last 128 bytes. The trailing
// zeros hide the tag from the file end, so only the region can find it.
TEST_F(Id3v1Test, LoadFromStreamReadsTheEndOfARegion) {
    Bytes file = WithAudio(test::Id3v1Tag({.title = "Inside"}));
    test::AppendZeros(file, 500);
    AudioFile audio(Write(file));
    TID3v1Tag tag;
    // 100 + 328 = 428 ends at the tag's end. The next region, 300 + 127, is one byte short of a
    // tag, so nothing is found.
    tag.LoadFromStream(audio, 100, 328);  // the region ends where the tag ends
    EXPECT_EQ(tag.Title(), "Inside");
    tag.LoadFromStream(audio, 300, 127);
    EXPECT_FALSE(tag.Exists());
}

TEST_F(Id3v1Test, RealTagWrittenByTheId3v2Tool) {
    TID3v1Tag tag;
    ASSERT_TRUE(tag.LoadFromFile(test::TestDataPath("mpeg/cbr64_joint_id3v1.mp3")));
    EXPECT_EQ(tag.Title(), "Sine Song");
    EXPECT_EQ(tag.Album(), "Fixtures");
    EXPECT_EQ(tag.Track(), 7);
    EXPECT_EQ(tag.GenreName(), "Rock");
}

// In these cases TID3v1 reports version 2 when byte 125 is zero or blank and byte 126 is neither.
// Byte 126 is then the track, even a letter such as 'x', and the comment stops at 28. Otherwise
// the version is 1 and the track 0, and the two bytes stay in the comment unless they are trailing
// blanks or zeros. Unlike TID3v1Tag, this reader keeps a zero byte inside a field.
TEST_F(Id3v1Test, Id3v1ReaderTellsVersionsByBytes125And126) {
    struct Case {
        int zeroByte, trackByte, version, track;
        std::string_view comment;
    };
    const Case cases[] = {
        {0, 7, 2, 7, "twenty-eight characters long"},
        {' ', 'x', 2, 'x', "twenty-eight characters long"},
        {' ', ' ', 1, 0, "twenty-eight characters long"},
        {'y', 'x', 1, 0, "twenty-eight characters longyx"},
        {0, 0, 1, 0, "twenty-eight characters long"},  // trailing zero bytes are trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        TID3v1 id3;
        ASSERT_TRUE(id3.ReadFromFile(Write(WithAudio(test::Id3v1Tag(
            {.title = "A\0B  "sv, .comment = "twenty-eight characters long", .zeroByte = c.zeroByte,
             .trackByte = c.trackByte, .genre = 9})))));
        EXPECT_TRUE(id3.Exists());
        EXPECT_EQ(id3.VersionID(), c.version);
        EXPECT_EQ(id3.Track(), c.track);
        EXPECT_EQ(id3.Comment(), c.comment);
        EXPECT_EQ(id3.Title(), std::string("A\0B", 3));  // zero bytes inside a field stay
        EXPECT_EQ(id3.GenreID(), 9);
    }
}

// 200 zero bytes read successfully but hold no tag, leaving the defaults genre 255 and version 1.
// A 127-byte file is too short to read, and a missing file fails.
TEST_F(Id3v1Test, Id3v1ReaderWithoutTagOrFile) {
    TID3v1 id3;
    EXPECT_TRUE(id3.ReadFromFile(Write(Bytes(200, 0))));
    EXPECT_FALSE(id3.Exists());
    EXPECT_EQ(id3.GenreID(), 255);
    EXPECT_EQ(id3.VersionID(), 1);
    EXPECT_FALSE(id3.ReadFromFile(Write(Bytes(127, 0))));
    EXPECT_FALSE(id3.ReadFromFile(dir_.filePath("missing.ape")));
}

}  // namespace
}  // namespace velmora

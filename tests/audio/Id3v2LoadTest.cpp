/*
 * Tests ID3v2 loading with Tid3v2tag: header checks and their result codes, the extended headers
 * of versions 2.3 and 2.4, frame flags with their extra bytes, unsynchronisation and padding.
 * TFrameIndex holds each frame's flags, offset and data. Result codes are bit flags, so a warning
 * and an error can come back together, and LastResult repeats the last load's code. Every load
 * resets the tag first. GetTextFrame reads text frames and may rewrite the frame it decodes inside
 * the index.
 */
#include "audio/Id3v2.h"

#include "support/Id3v2Tags.h"
#include "support/ScratchDir.h"
#include "support/TestData.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace velmora {
namespace {

using namespace id3v2;
using namespace std::string_literals;
using test::Id3v2Frame;
using test::Id3v2Header;
using test::Id3v2Tag;
using test::TextData;
using test::WithAudio;

// Turns a failed read into "code N" with the numeric TextResult, so one string comparison checks
// text and failure alike. In these tests a frame the tag lacks gives "code 1" and an encrypted one
// "code 9".
std::string Text(Tid3v2tag& tag, std::string_view id) {
    std::string text;
    const TextResult result = tag.GetTextFrame(id, text);
    return result == TextResult::Ok ? text : "code " + std::to_string(int(result));
}

class Id3v2LoadTest : public testing::Test {
protected:
    // Writes the bytes under one fixed name in the scratch directory and loads from the given
    // start, returning the result bit set.
    std::uint16_t Load(const std::string& bytes, std::int64_t start = 0) {
        return tag_.LoadFromFile(dir_.Write("x.mp3", bytes), start);
    }
    test::ScratchDir dir_;
    Tid3v2tag tag_;
};

// Fixture files from other tag writers. Version 2.4 files have no TYER, and the UTF-16 big-endian
// one lacks album, track and year, so those read as "code 1". An absent comment reads as an empty
// string.
TEST_F(Id3v2LoadTest, ReadsTagsOfTagTools) {
    const struct {
        const char* file;
        int version;
        const char *title, *artist, *album, *track, *year, *comment;
    } cases[] = {
        {"id3v23_latin1.mp3", 3, "Tïtle", "Artist", "Album", "7/12", "1999", "Comment à la ligne"},
        {"id3v23_utf16.mp3", 3, "Ελληνικά", "Ärtist", "Album 16", "12/15", "1987", "UTF-16 comment"},
        {"id3v24_utf8.mp3", 4, "日本語 ✓", "Ünïcode", "Album 8", "03", "code 1", "UTF-8 comment ✓"},
        {"id3v24_utf16be.mp3", 4, "Big End", "BE Artist", "code 1", "code 1", "code 1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(tag_.LoadFromFile(test::TestDataPath(QString("formats/") + c.file), 0), 0);
        EXPECT_TRUE(tag_.Loaded());
        EXPECT_EQ(tag_.Version(), c.version);
        EXPECT_EQ(tag_.Status(), "Load Complete");
        EXPECT_EQ(tag_.Progress(), 100);
        EXPECT_EQ(Text(tag_, "TIT2"), c.title);
        EXPECT_EQ(Text(tag_, "TPE1"), c.artist);
        EXPECT_EQ(Text(tag_, "TALB"), c.album);
        EXPECT_EQ(Text(tag_, "TRCK"), c.track);
        EXPECT_EQ(Text(tag_, "TYER"), c.year);
        EXPECT_EQ(tag_.Id3v2CommentText(), c.comment);
    }
    // tag_ still holds the last case, which has no TDRC. The UTF-8 file has one.
    EXPECT_EQ(Text(tag_, "TDRC"), "code 1");
    ASSERT_EQ(tag_.LoadFromFile(test::TestDataPath("formats/id3v24_utf8.mp3"), 0), 0);
    EXPECT_EQ(Text(tag_, "TDRC"), "2004-05-06");
    // Frame positions start at 1; that file's first frame is a 3025-byte picture, and 256 padding
    // bytes follow the frames.
    EXPECT_EQ(tag_.Frames().FrameId(1), "APIC");
    EXPECT_EQ(tag_.Frames().FrameSize(1), 3025u);
    EXPECT_EQ(tag_.PaddingSize(), 256u);
}

TEST_F(Id3v2LoadTest, ResultCodes) {
    const std::string title = Id3v2Frame(3, "TIT2", TextData(0, "T"));
    // One tag object runs all rows, so each row also checks that a load drops the previous row's
    // frames. Fewer than ten bytes, a version or revision byte of 0xFF, or a size byte with bit 7
    // mean no tag. A nonzero revision only warns and can combine with kTagLargerThanFile. A frame
    // size near 2^32 is rejected like any frame running past the body. Empty frames still count,
    // and zeros or a block starting with MP3e after the frames are padding.
    const struct {
        const char* what;
        std::string bytes;
        std::uint16_t result;
        int frames;
    } cases[] = {
        {"clean", WithAudio(Id3v2Tag(3, title, 20)), 0, 1},
        {"fewer than 10 bytes", "ID3\x03\0\0\0\0\0"s, kNoTag, 0},
        {"no tag", WithAudio("", 100), kNoTag, 0},
        {"version byte 0xFF", WithAudio(Id3v2Header(0xFF, 0, 20)), kNoTag, 0},
        {"revision byte 0xFF", WithAudio(Id3v2Header(3, 0, 20, 0xFF)), kNoTag, 0},
        {"size byte with bit 7", WithAudio(Id3v2Header(3, 0, 0) .replace(9, 1, "\x80")), kNoTag, 0},
        // Version 2.2 with its compression flag: no compression scheme was ever defined for it.
        {"version 2.2 compressed", WithAudio(Id3v2Header(2, 0x40, 20) + "TT2\0\0\x02\0T"s), kUnsupportedVersion, 0},
        {"version 2.5", WithAudio(Id3v2Header(5, 0, 20)), kUnsupportedVersion, 0},
        {"revision", WithAudio(Id3v2Header(3, 0, std::uint32_t(title.size()), 1) + title), kWarnRevision, 1},
        {"version 2.3 flags 0x1F", WithAudio(Id3v2Tag(3, title, 0, 0x01)), kWarnHeaderFlags, 1},
        {"version 2.4 flags 0x0F", WithAudio(Id3v2Tag(4, Id3v2Frame(4, "TIT2", "\0T"s), 0, 0x08)), kWarnHeaderFlags, 1},
        {"version 2.4 footer flag", WithAudio(Id3v2Tag(4, Id3v2Frame(4, "TIT2", "\0T"s), 0, 0x10)), 0, 1},
        {"larger than the file", Id3v2Tag(3, title, 20).substr(0, 30), kTagLargerThanFile, 0},
        {"revision and larger than the file", Id3v2Header(3, 0, 100, 1), kWarnRevision | kTagLargerThanFile, 0},
        {"frame identifier", WithAudio(Id3v2Tag(3, title + Id3v2Frame(3, "TI 2", "\0x"s), 10)), kInvalidFrameId, 1},
        {"frame beyond the body", WithAudio(Id3v2Tag(3, title + Id3v2Frame(3, "TALB", "\0x"s).substr(0, 11))), kInconsistent, 1},
        {"part of a frame header", WithAudio(Id3v2Tag(3, title + "TAL")), kInconsistent, 1},
        {"frame size near 2^32", WithAudio(Id3v2Tag(3, title + "TALB" + test::BigEndian32(0xFFFFFFF0) + "\0\0x"s)), kInconsistent, 1},
        {"syncsafe frame size beyond the body", WithAudio(Id3v2Tag(4, "TALB" + test::Syncsafe32(0x0FFFFFFF) + "\0\0x"s)), kInconsistent, 0},
        {"empty frames", WithAudio(Id3v2Tag(3, Id3v2Frame(3, "TALB", "") + Id3v2Frame(3, "TPE1", "") + title)), 0, 3},
        {"padding of zeros", WithAudio(Id3v2Tag(3, title, 7)), 0, 1},
        {"padding behind MP3e", WithAudio(Id3v2Tag(3, title + "MP3ext V3.1", 0)), 0, 1},
        {"no frames", WithAudio(Id3v2Tag(4, "", 30)), 0, 0},
        {"empty body", WithAudio(Id3v2Tag(4, "", 0)), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.bytes), c.result) << c.what;
        EXPECT_EQ(tag_.LastResult(), c.result) << c.what;
        EXPECT_EQ(tag_.Frames().Count(), c.frames) << c.what;
        // Loaded is true for results below kFileNotFound and from kInvalidFrameId up. Warnings and
        // frame errors keep the frames parsed before the bad one, as the counts of 1 show, while
        // header failures load nothing.
        EXPECT_EQ(tag_.Loaded(), c.result < kFileNotFound || c.result >= kInvalidFrameId) << c.what;
    }
    // A start at or past the end of the file, even start 0 of an empty file, gives
    // kStartBeyondFile rather than kNoTag.
    EXPECT_EQ(tag_.LoadFromFile(dir_.Path("missing.mp3"), 0), kFileNotFound);
    EXPECT_EQ(Load(WithAudio(Id3v2Tag(3, title)), 1000000), kStartBeyondFile);
    EXPECT_EQ(Load(""), kStartBeyondFile);
}

TEST_F(Id3v2LoadTest, FileThatShrinksAfterOpeningGivesReadError) {
    // Each tag is cut inside the part named, after the file was opened with its whole size.
    const std::string title = Id3v2Frame(3, "TIT2", "\0Title"s);
    // Version 2.3 extended header: size 6 counting the two zero flag bytes and the padding size 0.
    const std::string extendedV3 = test::BigEndian32(6) + std::string(2, '\0') + test::BigEndian32(0);
    // Version 2.4 extended header: syncsafe size 6, a flag-byte count of 1 and one zero flag byte.
    const std::string extendedV4 = test::Syncsafe32(6) + "\x01\x00"s;
    // Format byte 0x41 is grouping plus a data length indicator, so five extra bytes follow the
    // frame header: group 7 and syncsafe length 6.
    const std::string groupedV4 = Id3v2Frame(4, "TIT2", "\0Title"s, 0, 0x41, "\x07" + test::Syncsafe32(6));
    // keptBytes count from the file start, where the tag begins. 15 keeps 5 of the 10-byte version
    // 2.3 extended header, 12 keeps 2 bytes of the 2.4 size, and the next 15 stops just before the
    // 2.4 flag byte. 15 keeps half the first frame header. 22 keeps 2 of the five extra bytes
    // after a frame header at 10 to 19, or 2 of the 6 title bytes.
    const struct {
        const char* what;
        std::string tag;
        std::int64_t keptBytes;
    } cases[] = {
        {"version 2.3 extended header", Id3v2Tag(3, extendedV3 + title, 0, 0x40), 15},
        {"version 2.4 extended header size", Id3v2Tag(4, extendedV4 + Id3v2Frame(4, "TIT2", "\0T"s), 0, 0x40), 12},
        {"version 2.4 extended header flags", Id3v2Tag(4, extendedV4 + Id3v2Frame(4, "TIT2", "\0T"s), 0, 0x40), 15},
        {"frame header", Id3v2Tag(3, title, 0), 15},
        {"extra data of a frame", Id3v2Tag(4, groupedV4, 0), 22},
        {"frame data", Id3v2Tag(3, title, 0), 22},
    };
    for (const auto& c : cases) {
        const QString path = dir_.Write("x.mp3", WithAudio(c.tag));
        // The file object is opened before the file shrinks, so the load works from the old size
        // and meets a short read. That gives kReadError, not kTagLargerThanFile.
        const auto file = std::make_shared<AudioFile>(path);
        ASSERT_TRUE(QFile::resize(path, c.keptBytes)) << c.what;
        EXPECT_EQ(tag_.LoadFromFile(file, path, 0), kReadError) << c.what;
    }
}

// Without an extended header the padding is found by counting the zero bytes after the frames: 300
// here.
TEST_F(Id3v2LoadTest, PaddingIsFoundOrCheckedAgainstTheDeclaration) {
    const std::string frames = Id3v2Frame(3, "TIT2", "\0T"s);
    ASSERT_EQ(Load(WithAudio(Id3v2Tag(3, frames, 300))), 0);
    EXPECT_EQ(tag_.PaddingSize(), 300u);
    // Version 2.3 extended header: size 6, no flags, padding size declared as 300 or 299.
    for (const std::uint32_t declared : {300u, 299u}) {
        const std::string extended = test::BigEndian32(6) + std::string(2, '\0') + test::BigEndian32(declared);
        // PaddingSize reports the declared value. A declaration that differs from the 300 zeros
        // found gives kWarnPaddingMismatch, but the frames still load.
        ASSERT_EQ(Load(WithAudio(Id3v2Tag(3, extended + frames, 300, 0x40))), declared == 300 ? 0 : kWarnPaddingMismatch);
        EXPECT_TRUE(tag_.ExtendedHeader());
        EXPECT_EQ(tag_.ExtendedHeaderSize(), 6u);
        EXPECT_EQ(tag_.PaddingSize(), declared);
        EXPECT_EQ(Text(tag_, "TIT2"), "T");
    }
    // With a declared padding, a stub of a frame header at the end is no error.
    const std::string extended = test::BigEndian32(6) + std::string(2, '\0') + test::BigEndian32(0);
    EXPECT_EQ(Load(WithAudio(Id3v2Tag(3, extended + frames + "TA", 0, 0x40))), 0);
}

TEST_F(Id3v2LoadTest, ExtendedHeaderOfVersion3) {
    const std::string frames = Id3v2Frame(3, "TIT2", "\0T"s);
    // CRC flag with size 10: four CRC bytes follow; an unknown flag bit warns.
    const std::string withCrc = test::BigEndian32(10) + "\x80\x00"s + test::BigEndian32(0) + test::BigEndian32(0xDEADBEEF);
    ASSERT_EQ(Load(WithAudio(Id3v2Tag(3, withCrc + frames, 0, 0x40))), 0);
    EXPECT_TRUE(tag_.CrcPresent());
    EXPECT_EQ(tag_.Crc(), 0xDEADBEEFu);
    const std::string unknown = test::BigEndian32(6) + "\x40\x01" + test::BigEndian32(0);
    // The unknown flag bit only warns; the title is still read.
    EXPECT_EQ(Load(WithAudio(Id3v2Tag(3, unknown + frames, 0, 0x40))), kWarnExtendedHeaderFlags);
    EXPECT_EQ(Text(tag_, "TIT2"), "T");
    // The flag with no room for an extended header: frames are read from the start of the body.
    EXPECT_EQ(Load(WithAudio(Id3v2Tag(3, frames.substr(0, 10), 0, 0x40))), kInconsistent);
    // Ten zero bytes are taken as padding and load cleanly.
    EXPECT_EQ(Load(WithAudio(Id3v2Tag(3, std::string(10, '\0'), 0, 0x40))), 0);
}

TEST_F(Id3v2LoadTest, ExtendedHeaderOfVersion4) {
    const std::string frames = Id3v2Frame(4, "TIT2", "\0T"s);
    // Update (no data), CRC (5 bytes, 35 bits) and restrictions (1 byte).
    const std::string all = test::Syncsafe32(15) + "\x01\x70" + "\x00"s + "\x05\x0F\x7F\x7F\x7F\x7F" + "\x01\xA5";
    ASSERT_EQ(Load(WithAudio(Id3v2Tag(4, all + frames, 0, 0x40))), 0);
    EXPECT_TRUE(tag_.TagIsUpdate());
    EXPECT_TRUE(tag_.CrcPresent());
    EXPECT_EQ(tag_.Crc(), 0xFFFFFFFFu);  // the low 32 of 35 bits
    EXPECT_TRUE(tag_.HasRestrictions());
    EXPECT_EQ(tag_.Restrictions(), 0xA5);
    EXPECT_EQ(tag_.ExtendedHeaderSize(), 15u);
    EXPECT_EQ(Text(tag_, "TIT2"), "T");

    // A size below 6, a flag count of 0, a 4-byte CRC field, or field data or a size running past
    // the header or body are inconsistent. An unknown flag bit or a flag count of 2 only warns.
    const struct {
        const char* what;
        std::string extended;
        std::uint16_t result;
    } cases[] = {
        {"size below 6", test::Syncsafe32(5) + "\x01\x00"s, kInconsistent},
        {"no flag bytes", test::Syncsafe32(6) + "\x00\x00"s, kInconsistent},
        {"short CRC", test::Syncsafe32(10) + "\x01\x20" + "\x04\x01\x02\x03\x04", kInconsistent},
        {"data beyond the header", test::Syncsafe32(7) + "\x01\x10" + "\x05", kInconsistent},
        {"unknown flag 0x80", test::Syncsafe32(7) + "\x01\x80" + "\x00"s, kWarnExtendedHeaderFlags},
        {"two flag bytes", test::Syncsafe32(7) + "\x02\x00\x00"s, kWarnExtendedHeaderFlags},
        {"size beyond the body", test::Syncsafe32(4000) + "\x01\x00"s, kInconsistent},
    };
    for (const auto& c : cases) EXPECT_EQ(Load(WithAudio(Id3v2Tag(4, c.extended + frames, 0, 0x40))), c.result) << c.what;
}

TEST_F(Id3v2LoadTest, FrameFlagsAndExtraDataOfVersion3) {
    // Status: tag alter 0x80, file alter 0x40, read only 0x20. Format: compression 0x80 with the
    // decompressed size, encryption 0x40 with its method, grouping 0x20 with its group id.
    const std::string frames = Id3v2Frame(3, "TIT2", "\0T"s, 0xE0, 0x00) +
                               Id3v2Frame(3, "TALB", "data", 0x00, 0xE0, test::BigEndian32(77) + "\x09\x05") +
                               Id3v2Frame(3, "TPE1", "data", 0x00, 0x20, "\x07");
    ASSERT_EQ(Load(WithAudio(Id3v2Tag(3, frames))), 0);
    TFrameIndex& index = tag_.Frames();
    ASSERT_EQ(index.Count(), 3);
    EXPECT_EQ(index.Frame(1).statusFlags, kTagAlterPreservation | kFileAlterPreservation | kReadOnly);
    // In version 2.3 compression also yields kDataLengthIndicator, since it brings the 4-byte
    // decompressed size. The extra bytes come in the order size, method, group.
    EXPECT_EQ(index.Frame(2).formatFlags, kCompression | kDataLengthIndicator | kEncryption | kGrouping);
    EXPECT_EQ(index.Frame(2).dataLength, 77u);
    EXPECT_EQ(index.Frame(2).encryptionMethod, 9);
    EXPECT_EQ(index.Frame(2).groupId, 5);
    // FrameSize and FrameData cover only the data after the extra bytes: 4, not 10.
    EXPECT_EQ(index.FrameSize(2), 4u);
    EXPECT_EQ(index.Frame(3).formatFlags, kGrouping);
    EXPECT_EQ(index.Frame(3).groupId, 7);
    // headerOffset counts from the tag start: 10 header bytes, 12 for the first frame (10 + 2), 20
    // for the second (10 + 6 extra + 4 data).
    EXPECT_EQ(index.Frame(3).headerOffset, 10u + 12 + 20);
    const std::string data(reinterpret_cast<const char*>(index.FrameData(3).data()), index.FrameSize(3));
    EXPECT_EQ(data, "data");
    EXPECT_EQ(Text(tag_, "TALB"), "code 9");  // encrypted
}

TEST_F(Id3v2LoadTest, FrameFlagsAndExtraDataOfVersion4) {
    // Version 2.4 uses another order. Format 0x45 is grouping, encryption and data length
    // indicator, and its extra bytes are group 3, method 4, then syncsafe length 300.
    const std::string frames = Id3v2Frame(4, "TIT2", "\0T"s, 0x70, 0x00) +
                               Id3v2Frame(4, "TALB", "data", 0x00, 0x45, std::string("\x03\x04") + test::Syncsafe32(300));
    ASSERT_EQ(Load(WithAudio(Id3v2Tag(4, frames))), 0);
    TFrameIndex& index = tag_.Frames();
    // The status byte 0x70 is reported as stored.
    EXPECT_EQ(index.Frame(1).statusFlags, 0x70);
    EXPECT_EQ(index.Frame(2).formatFlags, kGrouping | kEncryption | kDataLengthIndicator);
    EXPECT_EQ(index.Frame(2).groupId, 3);
    EXPECT_EQ(index.Frame(2).encryptionMethod, 4);
    EXPECT_EQ(index.Frame(2).dataLength, 300u);
    EXPECT_EQ(index.FrameSize(2), 4u);
    // Extra data larger than the frame.
    EXPECT_EQ(Load(WithAudio(Id3v2Tag(4, Id3v2Frame(4, "TALB", "", 0, 0x01, "\x01\x02")))), kInconsistent);
}

TEST_F(Id3v2LoadTest, UnsynchronisationOfVersion3CoversTheWholeBody) {
    // Frame sizes count the decoded bytes: "\xFF\x00\x00" stands for "\xFF\x00" in the data.
    std::string frame = Id3v2Frame(3, "TIT2", "\0A\xFF\x00" "B"s);
    // Adding a zero after the stored \xFF\x00 gives the encoded \xFF\x00\x00, while the frame
    // header keeps the decoded size 5.
    frame.insert(frame.size() - 1, std::string(1, '\0'));
    const std::string title = Id3v2Frame(3, "TPE1", "\0\xFF\xE0"s);
    std::string encodedTitle = title;
    // Likewise \xFF\xE0 is stored as \xFF\x00\xE0 and decodes back to 3 bytes ending in 0xE0.
    encodedTitle.insert(encodedTitle.size() - 1, std::string(1, '\0'));
    ASSERT_EQ(Load(WithAudio(Id3v2Tag(3, frame + encodedTitle, 4, 0x80))), 0);
    EXPECT_TRUE(tag_.Unsynchronised());
    ASSERT_EQ(tag_.Frames().Count(), 2);
    EXPECT_EQ(tag_.Frames().FrameSize(1), 5u);
    EXPECT_EQ(tag_.Frames().FrameSize(2), 3u);
    EXPECT_EQ(tag_.Frames().FrameData(2)[2], 0xE0);
    // Padding is the four zero bytes after the frames.
    EXPECT_EQ(tag_.PaddingSize(), 4u);
}

TEST_F(Id3v2LoadTest, UnsynchronisationOfVersion4IsPerFrame) {
    // Frame sizes count the stored bytes; the header flag marks every frame.
    const std::string stored = "\x03" "A\xFF\x00\xE0"s;
    // Header flag 0x80 in version 2.4 puts kUnsynchronisation on each frame, and FrameSize keeps
    // the 5 stored bytes until the frame is decoded.
    ASSERT_EQ(Load(WithAudio(Id3v2Tag(4, Id3v2Frame(4, "TXXX", stored) + Id3v2Frame(4, "TPE1", "\0P"s), 0, 0x80))), 0);
    ASSERT_EQ(tag_.Frames().Count(), 2);
    EXPECT_EQ(tag_.Frames().FrameSize(1), 5u);
    EXPECT_EQ(tag_.Frames().Frame(1).formatFlags, kUnsynchronisation);
    EXPECT_EQ(Text(tag_, "TPE1"), "P");

    const std::string title = "\x00" "A\xFF\x00\x00"s;
    // Only the frame's own flag is set here. The stored \xFF\x00 decodes to \xFF, shrinking 5
    // bytes to 4.
    ASSERT_EQ(Load(WithAudio(Id3v2Tag(4, Id3v2Frame(4, "TIT2", title, 0, kUnsynchronisation)))), 0);
    EXPECT_EQ(tag_.Frames().FrameSize(1), 5u);
    std::string text;
    // Reading the text decodes the frame inside the index. Afterwards its size is 4, its format
    // flag is cleared, loadedFormatFlags keeps the old flag and modified is set, so the size
    // checks depend on coming before or after this call.
    EXPECT_EQ(tag_.GetTextFrame("TIT2", text), TextResult::Ok);
    EXPECT_EQ(text, "A\xC3\xBF\0"s);  // "Aÿ" and the terminating zero of "\xFF\x00\x00" decoded
    EXPECT_EQ(tag_.Frames().FrameSize(1), 4u);
    EXPECT_EQ(tag_.Frames().Frame(1).formatFlags, 0);
    EXPECT_EQ(tag_.Frames().Frame(1).loadedFormatFlags, kUnsynchronisation);
    EXPECT_TRUE(tag_.Frames().Frame(1).modified);
}

TEST_F(Id3v2LoadTest, LargeFramesAreReadWhenAskedFor) {
    std::string picture(300 * 1024, '\0');
    // A varying byte pattern, so data read from a shifted offset would not match.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = char(i * 7 + i / 251);
    const std::string frames = Id3v2Frame(3, "APIC", picture) + Id3v2Frame(3, "TIT2", "\0After"s);
    const QString path = dir_.Write("big.mp3", WithAudio(Id3v2Tag(3, frames, 100)));
    ASSERT_EQ(tag_.LoadFromFile(path, 0), 0);
    // A 300 KiB frame ahead of the title does not keep the title from being found.
    EXPECT_EQ(Text(tag_, "TIT2"), "After");
    EXPECT_EQ(tag_.Frames().FrameSize(1), picture.size());
    // The index answers for the file it loaded, even once that file has been replaced.
    dir_.Write("other.mp3", "replaced");
    ASSERT_EQ(::rename(QFile::encodeName(dir_.Path("other.mp3")).constData(), QFile::encodeName(path).constData()), 0);
    const auto data = tag_.Frames().FrameData(1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data()), data.size()), picture);
    tag_.Frames().Clear();
    EXPECT_EQ(tag_.Frames().Count(), 0);
}

// After a file with frames and padding, a load that finds no tag drops all of it: no frames,
// padding 0, not loaded, version back to 3.
TEST_F(Id3v2LoadTest, EachLoadStartsAfresh) {
    ASSERT_EQ(tag_.LoadFromFile(test::TestDataPath("formats/id3v24_utf8.mp3"), 0), 0);
    EXPECT_EQ(Load(WithAudio("", 100)), kNoTag);
    EXPECT_EQ(tag_.Frames().Count(), 0);
    EXPECT_EQ(tag_.Version(), 3);
    EXPECT_EQ(tag_.PaddingSize(), 0u);
    EXPECT_FALSE(tag_.Loaded());
    EXPECT_EQ(Text(tag_, "TIT2"), "code 1");
}

// The tag is sought at the start offset, here past four bytes of other data, and StartOffset
// reports that offset.
TEST_F(Id3v2LoadTest, TagBehindTheStartOffset) {
    const std::string tag = Id3v2Tag(3, Id3v2Frame(3, "TIT2", "\0Later"s));
    EXPECT_EQ(Load(WithAudio("xxxx" + tag), 4), 0);
    EXPECT_EQ(tag_.StartOffset(), 4);
    EXPECT_EQ(Text(tag_, "TIT2"), "Later");
}

// ReadOnlyFile follows the file's permissions at each load. A name starting with a dot sets it
// too, even with default permissions.
TEST_F(Id3v2LoadTest, ReadOnlyAndHiddenFilesAreNoted) {
    const QString path = dir_.Write("x.mp3", WithAudio(Id3v2Tag(3, "", 10)));
    ASSERT_EQ(tag_.LoadFromFile(path, 0), 0);
    EXPECT_FALSE(tag_.ReadOnlyFile());
    ::chmod(QFile::encodeName(path).constData(), 0444);
    ASSERT_EQ(tag_.LoadFromFile(path, 0), 0);
    EXPECT_TRUE(tag_.ReadOnlyFile());
    ASSERT_EQ(tag_.LoadFromFile(dir_.Write(".hidden.mp3", WithAudio(Id3v2Tag(3, "", 10))), 0), 0);
    EXPECT_TRUE(tag_.ReadOnlyFile());
}

// Two threads each load a different file 300 times into their own Tid3v2tag. Every load must
// return 0 with the right title, so loads on separate objects must not disturb each other.
TEST_F(Id3v2LoadTest, LoadsOnSeparateObjectsRunAtOnce) {
    const QString first = test::TestDataPath("formats/id3v23_latin1.mp3");
    const QString second = test::TestDataPath("formats/id3v24_utf8.mp3");
    const auto loadMany = [](const QString& path, const char* title, bool& same) {
        Tid3v2tag tag;
        same = true;
        for (int i = 0; i < 300; ++i) same = same && tag.LoadFromFile(path, 0) == 0 && Text(tag, "TIT2") == title;
    };
    bool firstSame = false, secondSame = false;
    std::thread other([&] { loadMany(second, "日本語 ✓", secondSame); });
    loadMany(first, "Tïtle", firstSame);
    other.join();
    EXPECT_TRUE(firstSame);
    EXPECT_TRUE(secondSame);
}

// AddFrame returns the new 1-based position and stores the identifier in upper case. For anything
// but four ASCII letters or digits it returns 0 and adds nothing. FrameId, FrameData and FrameSize
// throw std::out_of_range for positions outside 1 to Count.
TEST(Id3v2FrameIndexTest, IdentifiersPositionsAndBounds) {
    TFrameIndex index;
    EXPECT_EQ(index.AddFrame("TIT2"), 1);
    EXPECT_EQ(index.AddFrame("tpe1"), 2);
    EXPECT_EQ(index.FrameId(2), "TPE1");
    for (const char* bad : {"TIT", "TIT22", "TI 2", "TÏT2", "T-T2", ""}) EXPECT_EQ(index.AddFrame(bad), 0) << bad;
    EXPECT_EQ(index.Count(), 2);
    EXPECT_EQ(index.FrameSize(1), 0u);
    for (const int position : {0, 3, -1}) {
        try {
            index.FrameId(position);
            ADD_FAILURE() << position;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "Array range out of bounds.");
        }
        EXPECT_THROW(index.FrameData(position), std::out_of_range);
        EXPECT_THROW(index.FrameSize(position), std::out_of_range);
    }
    index.Clear();
    EXPECT_EQ(index.Count(), 0);
    EXPECT_THROW(index.FrameId(1), std::out_of_range);
}

}  // namespace
}  // namespace velmora

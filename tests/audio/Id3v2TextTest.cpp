/*
 * Tests the ID3v2 text helpers: DecodeId3v2Text for text frames, DecodeId3v2Comment for comment
 * frames, and RemoveUnsynchronisation. It also tests Tid3v2tag's GetTextFrame and Id3v2CommentText
 * on tags loaded from files. Frame data starts with the encoding byte: 0 for the tag code page
 * (Latin-1 by default here), 1 for UTF-16 with a byte-order mark, 2 for UTF-16BE and 3 for UTF-8.
 * The cases vary that byte along with terminators, surrogates and lengths. The frame tests build
 * whole tags with the support helpers and write them before audio into a scratch file. They load
 * that file and check decoding, including zlib-compressed frames that are inflated in place on the
 * first read.
 */
#include "audio/Id3v2.h"

#include "audio/TagCodePage.h"

#include "support/Id3v2Tags.h"
#include "support/ScratchDir.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

using namespace id3v2;
using namespace std::string_literals;
using test::Id3v2Frame;
using test::Id3v2Tag;
using test::WithAudio;

// Views the string's bytes as unsigned without copying; the string must outlive the span.
std::span<const std::uint8_t> ByteSpan(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Deflates with zlib into a buffer of compressBound size, then trims it to the length compress
// stores back into size.
std::string Compressed(const std::string& data) {
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()));
    out.resize(size);
    return out;
}

// Each row gives frame data, the expected TextResult and the UTF-8 result. A zero terminator is
// kept in single-byte and UTF-8 text, but UTF-16 stops before its first zero unit and drops an odd
// last byte. Control characters, a bad mark or a lone surrogate make the frame Invalid.
TEST(Id3v2TextTest, DecodesEveryEncodingIntoUtf8) {
    const struct {
        const char* what;
        std::string data;
        TextResult code;
        std::string text;
    } cases[] = {
        {"ISO-8859-1", "\0Caf\xE9 \xFF"s, TextResult::Ok, "Café ÿ"},
        {"terminating zero stays", "\0Song\0rest"s, TextResult::Ok, "Song\0"s},
        {"control character", "\0Line\nbreak"s, TextResult::Invalid, ""},
        {"only the encoding byte", "\0"s, TextResult::TooShort, ""},
        {"nothing", ""s, TextResult::TooShort, ""},
        {"UTF-16 little-endian", "\x01\xFF\xFE" "C\0\xE9\0\x00\x01"s, TextResult::Ok, "CéĀ"},
        {"UTF-16 big-endian mark", "\x01\xFE\xFF\0C\0\xE9\xD8\x34\xDD\x1E"s, TextResult::Ok, "Cé𝄞"},
        {"UTF-16 ends at a zero unit", "\x01\xFF\xFE" "A\0\0\0B\0"s, TextResult::Ok, "A"},
        {"UTF-16 decodes to nothing", "\x01\xFF\xFE\0\0"s, TextResult::Ok, ""},
        {"UTF-16 odd last byte", "\x01\xFF\xFE" "A\0B"s, TextResult::Ok, "A"},
        {"UTF-16 mark only", "\x01\xFF\xFE"s, TextResult::TooShort, ""},
        {"UTF-16 four bytes", "\x01\xFF\xFE" "A"s, TextResult::TooShort, ""},
        {"UTF-16 bad mark", "\x01\xFE\xFE" "A\0"s, TextResult::Invalid, ""},
        {"UTF-16 lone high surrogate", "\x01\xFF\xFE\x34\xD8" "A\0"s, TextResult::Invalid, ""},
        {"UTF-16 lone low surrogate", "\x01\xFF\xFE\x1E\xDD"s, TextResult::Invalid, ""},
        {"UTF-16 high surrogate at the end", "\x01\xFF\xFE" "A\0\x34\xD8"s, TextResult::Invalid, ""},
        {"UTF-16 control character", "\x01\xFF\xFE" "A\0\x09\0"s, TextResult::Invalid, ""},
        {"UTF-16BE", "\x02\0B\0\xE9"s, TextResult::Ok, "Bé"},
        {"UTF-16BE with a stray mark", "\x02\xFE\xFF\0B"s, TextResult::Ok, "B"},
        {"UTF-16BE two bytes", "\x02\0"s, TextResult::TooShort, ""},
        {"UTF-8", "\x03\xE6\x97\xA5 \xE2\x9C\x93"s, TextResult::Ok, "日 ✓"},
        {"UTF-8 with terminator", "\x03" "abc\0"s, TextResult::Ok, "abc\0"s},
        {"UTF-8 invalid", "\x03" "ab\xE6\x97"s, TextResult::Invalid, ""},
        {"UTF-8 overlong", "\x03\xC0\xAF"s, TextResult::Invalid, ""},
        {"encoding 4", "\x04" "abc"s, TextResult::UnsupportedEncoding, ""},
    };
    for (const auto& c : cases) {
        // The output starts as "stale", so each row expecting an empty string proves that the
        // output is cleared on failure as well.
        std::string text = "stale";
        EXPECT_EQ(DecodeId3v2Text(ByteSpan(c.data), text), c.code) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

// Sets the global tag code page so that encoding 0 decodes through KOI8-R in text and comment
// frames, while encoding 3 stays UTF-8; the last line switches back to Latin-1 for the tests that
// follow.
TEST(Id3v2TextTest, EncodingZeroIsInTheTagCodePage) {
    SetTagCodePage(*CodePage::Named("KOI8-R"));
    std::string text;
    EXPECT_EQ(DecodeId3v2Text(ByteSpan("\0\xF0\xD2\xC9\xD7\xC5\xD4"s), text), TextResult::Ok);
    EXPECT_EQ(text, "Привет");
    EXPECT_EQ(DecodeId3v2Comment(ByteSpan("\0rus\0\xF0\xD2\xC9"s), 30), "При");
    EXPECT_EQ(DecodeId3v2Text(ByteSpan("\x03\xE6\x97\xA5"s), text), TextResult::Ok);  // other encodings keep theirs
    EXPECT_EQ(text, "日");
    SetTagCodePage(CodePage::Latin1());
}

// Comments are decoded more leniently than text frames. Control characters stay, a broken UTF-16
// pair becomes U+FFFD, and UTF-8 that does not validate is read as Latin-1. A malformed layout or
// an unknown encoding gives an empty string rather than an error code.
TEST(Id3v2TextTest, CommentTextFollowsLanguageAndDescription) {
    const struct {
        const char* what;
        std::string data;
        std::string text;
    } cases[] = {
        {"ISO-8859-1, no description", "\0eng\0Caf\xE9"s, "Café"},
        {"ISO-8859-1 with description, ending in a zero byte", "\0engdesc\0text\0"s, "text"},
        {"UTF-16 ending in a zero unit", "\x01" "eng\xFF\xFE\0\0\xFF\xFE" "A\0\0\0"s, "A"},
        {"control characters stay", "\0eng\0two\nlines"s, "two\nlines"},
        {"UTF-16 with marks", "\x01" "eng\xFF\xFE\0\0\xFF\xFE" "C\0\xE9\0"s, "Cé"},
        {"UTF-16BE", "\x02" "eng\0d\0\0\0C\0\xE9"s, "Cé"},
        {"UTF-16 broken pair", "\x01" "eng\xFF\xFE\0\0\xFF\xFE\x34\xD8" "A\0"s, "\uFFFDA"},
        {"UTF-8", "\x03" "eng\0\xE2\x9C\x93"s, "✓"},
        {"UTF-8 that is not", "\x03" "eng\0\xE9t\xE9"s, "été"},
        {"no text", "\0eng\0"s, ""},
        {"no description end", "\0engdesc"s, ""},
        {"language only", "\0en"s, ""},
        {"encoding 7", "\x07" "eng\0text"s, ""},
    };
    // The second argument caps the result in bytes, 255 for the table.
    for (const auto& c : cases) EXPECT_EQ(DecodeId3v2Comment(ByteSpan(c.data), 255), c.text) << c.what;
    // 300 single-byte characters are cut to the 255-byte cap.
    EXPECT_EQ(DecodeId3v2Comment(ByteSpan("\0eng\0"s + std::string(300, 'c')), 255), std::string(255, 'c'));
    // With the cap at 300, the trailing two-byte é would pass it and is dropped whole rather than
    // split.
    EXPECT_EQ(DecodeId3v2Comment(ByteSpan("\x03" "eng\0"s + std::string(300, 'c') + "é"), 300), std::string(300, 'c'));
}

// A 0xFF 0x00 pair loses its zero only when a 0x00, 0xE0 or 0xFF follows it in these cases. A pair
// at the very end, or one followed by 0x41, is kept, so "\xFF\0\xFF\0\xE0" loses both zeros.
TEST(Id3v2TextTest, UnsynchronisationDropsZerosBehind0xFF) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"\xFF\0\0"s, "\xFF\0"s},           {"\xFF\0\xE0"s, "\xFF\xE0"s},    {"\xFF\0\xFF\0\xE0"s, "\xFF\xFF\xE0"s},
        {"\xFF\0\x41"s, "\xFF\0\x41"s},     {"\xFF\0"s, "\xFF\0"s},          {"\0\0"s, "\0\0"s},
        {"\xFF\0\0\0"s, "\xFF\0\0"s},       {""s, ""s},
    };
    for (const auto& c : cases) {
        const auto out = RemoveUnsynchronisation(ByteSpan(c.in));
        EXPECT_EQ(std::string(out.begin(), out.end()), c.out);
    }
}

// Load writes a tag of the given version with 16 bytes of padding before audio and returns
// LoadFromFile's code; Get fills text_ from the first frame with that identifier.
class Id3v2TextFrameTest : public testing::Test {
protected:
    std::uint16_t Load(int version, const std::string& frames) {
        return tag_.LoadFromFile(dir_.Write("x.mp3", WithAudio(Id3v2Tag(version, frames, 16))), 0);
    }
    TextResult Get(std::string_view id) { return tag_.GetTextFrame(id, text_); }
    test::ScratchDir dir_;
    Tid3v2tag tag_;
    std::string text_;
};

// Only the first frame with an identifier is consulted, so the empty first TIT2 hides the second
// one. An empty TALB is TooShort. Identifiers that are not four-character T frames, TXXX itself,
// or ones in the wrong case are NotTextFrame.
TEST_F(Id3v2TextFrameTest, FirstFrameOfTheIdentifierAnswers) {
    ASSERT_EQ(Load(3, Id3v2Frame(3, "TIT2", "\x01\xFF\xFE\0\0"s) + Id3v2Frame(3, "TIT2", "\0Second"s) +
                          Id3v2Frame(3, "TALB", "") + Id3v2Frame(3, "TXXX", "\0d\0v"s) +
                          Id3v2Frame(3, "TPE1", "\x01\xFF\xFE" "A\0\x00\x01"s)),
              0);
    EXPECT_EQ(Get("TIT2"), TextResult::Ok);  // decodes to nothing, and the search ends there
    EXPECT_EQ(text_, "");
    EXPECT_EQ(Get("TALB"), TextResult::TooShort);
    EXPECT_EQ(Get("TPE1"), TextResult::Ok);
    EXPECT_EQ(text_, "AĀ");
    EXPECT_EQ(Get("TCON"), TextResult::NoFrame);
    for (const char* id : {"TXXX", "COMM", "TIT", "TIT22", "tit2", ""}) EXPECT_EQ(Get(id), TextResult::NotTextFrame) << id;
}

// A v2.3 frame with flag 0x80 and a four-byte inflated size is inflated by the first Get. The
// frame then keeps only the data-length flag, still records its load-time flags, is marked
// modified and holds the 501 inflated bytes. A second Get reads those bytes directly.
TEST_F(Id3v2TextFrameTest, CompressedFrameIsInflatedOnce) {
    const std::string data = "\0"s + std::string(500, 'z');
    ASSERT_EQ(Load(3, Id3v2Frame(3, "TIT2", Compressed(data), 0, 0x80, test::BigEndian32(std::uint32_t(data.size())))), 0);
    // The entry is taken by reference before any Get, and the later checks rely on it being the
    // same entry changed in place; index 1 is the first frame.
    auto& frame = tag_.Frames().Frame(1);
    // Before the first read the frame still holds the compressed bytes, far fewer than the 501
    // inflated ones.
    EXPECT_LT(tag_.Frames().FrameSize(1), 100u);
    EXPECT_EQ(Get("TIT2"), TextResult::Ok);
    EXPECT_EQ(text_, std::string(500, 'z'));
    EXPECT_EQ(frame.formatFlags, kDataLengthIndicator);
    EXPECT_EQ(frame.loadedFormatFlags, kCompression | kDataLengthIndicator);
    EXPECT_TRUE(frame.modified);
    EXPECT_EQ(tag_.Frames().FrameSize(1), 501u);
    EXPECT_EQ(Get("TIT2"), TextResult::Ok);
    EXPECT_EQ(text_, std::string(500, 'z'));
}

// In v2.4, flags 0x09 set compression together with the data-length indicator, and that length is
// syncsafe.
TEST_F(Id3v2TextFrameTest, CompressedFrameOfVersion4WithDataLength) {
    const std::string data = "\x03" "Zipped ✓"s;
    ASSERT_EQ(Load(4, Id3v2Frame(4, "TIT2", Compressed(data), 0, 0x09, test::Syncsafe32(std::uint32_t(data.size())))), 0);
    EXPECT_EQ(Get("TIT2"), TextResult::Ok);
    EXPECT_EQ(text_, "Zipped ✓");
}

TEST_F(Id3v2TextFrameTest, InflationKeepsWhatCameOutUpToItsLimit) {
    // The declared length is no limit either way: 10 KB declared as 0 is read whole, a zlib bomb
    // declared as 2 GB stops at the limit. Data that is no zlib stream, or a cut one, stays as it
    // is and is read as text (the stream's first byte is no text encoding).
    const std::string text = std::string(10 * 1024, 't');
    // 1 MiB of one repeated byte compresses to a small frame whose inflated size exceeds
    // kMaxInflatedFrameSize.
    const std::string bomb = Compressed("\0"s + std::string(1 << 20, 'b'));
    // Only the first 12 bytes of the stream are kept, so inflation cannot finish.
    const std::string cut = Compressed("\0"s + std::string(500, 'c')).substr(0, 12);
    ASSERT_EQ(Load(3, Id3v2Frame(3, "TIT2", Compressed("\0"s + text), 0, 0x80, test::BigEndian32(0)) +
                          Id3v2Frame(3, "TPE1", bomb, 0, 0x80, test::BigEndian32(0x7FFFFFFF)) +
                          Id3v2Frame(3, "TALB", "\0not zlib"s, 0, 0x80, test::BigEndian32(9)) +
                          Id3v2Frame(3, "TYER", cut, 0, 0x80, test::BigEndian32(501)) +
                          Id3v2Frame(3, "TRCK", "\0secret"s, 0, 0xC0, test::BigEndian32(7) + "\x01")),
              0);
    EXPECT_EQ(Get("TIT2"), TextResult::Ok);
    EXPECT_TRUE(text_ == text) << text_.size();
    EXPECT_EQ(Get("TPE1"), TextResult::Ok);
    // The encoding byte plus kMaxInflatedFrameSize - 1 bytes of text fill exactly the limit.
    EXPECT_TRUE(text_ == std::string(kMaxInflatedFrameSize - 1, 'b')) << text_.size();
    EXPECT_EQ(tag_.Frames().FrameSize(2), kMaxInflatedFrameSize);
    EXPECT_EQ(Get("TALB"), TextResult::Ok);
    EXPECT_EQ(text_, "not zlib");
    EXPECT_EQ(Get("TYER"), TextResult::UnsupportedEncoding);
    // The frame keeps its cut length, so nothing replaced the stored bytes.
    EXPECT_EQ(tag_.Frames().FrameSize(4), cut.size());
    EXPECT_EQ(Get("TRCK"), TextResult::Encrypted);  // compressed and encrypted: not inflated
}

// Id3v2CommentText returns the text of the first COMM frame, past its description, or "" when
// there is none. A compressed comment is inflated like any other frame.
TEST_F(Id3v2TextFrameTest, CommentTextOfTheFirstCommentFrame) {
    ASSERT_EQ(Load(3, Id3v2Frame(3, "TIT2", "\0T"s) + Id3v2Frame(3, "COMM", "\0engdesc\0First"s) +
                          Id3v2Frame(3, "COMM", "\0eng\0Second"s)),
              0);
    EXPECT_EQ(tag_.Id3v2CommentText(), "First");
    ASSERT_EQ(Load(3, Id3v2Frame(3, "TIT2", "\0T"s)), 0);
    EXPECT_EQ(tag_.Id3v2CommentText(), "");
    const std::string comment = "\x01" "eng\xFF\xFE\0\0\xFF\xFE" "Z\0i\0p\0"s;
    ASSERT_EQ(Load(3, Id3v2Frame(3, "COMM", Compressed(comment), 0, 0x80, test::BigEndian32(std::uint32_t(comment.size())))), 0);
    EXPECT_EQ(tag_.Id3v2CommentText(), "Zip");
}

}  // namespace
}  // namespace velmora

/*
 * Tests ReadApeTag on files made of 500 filler bytes followed by a tail, which is usually a tag
 * built by test::ApeTag. The fixture's Read writes each file into a scratch directory and opens it
 * as an AudioFile. It returns the texts only when ReadApeTag reports a tag. The cases cover item
 * names in any case, binary items that must be skipped, a trailing ID3v1 block, and damaged sizes
 * and counts. A last case uses /proc/self/io to check that a tag holding a huge picture is not
 * read in full.
 */
#include "audio/ApeTag.h"

#include "support/AudioFormatFiles.h"
#include "support/ScratchDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace std::string_literals;

namespace velmora {
namespace {

using test::ApeItem;

class ApeTagTest : public testing::Test {
protected:
    // The tag's texts of a file of audio bytes followed by the given bytes; nothing when no tag
    // is read.
    std::optional<TagTexts> Read(const std::string& tail) {
        AudioFile file(dir_.Write("x.ape", std::string(500, '\x11') + tail));
        TagTexts texts;
        if (!ReadApeTag(file, texts)) return std::nullopt;
        return texts;
    }
    test::ScratchDir dir_;
};

TEST_F(ApeTagTest, TextItemsByNameInAnyCaseBeforeOrWithoutAnId3v1Tag) {
    // The second Title carries flag 2, so it is binary and the first, text Title is kept. The
    // comment holds two values separated by a NUL.
    const std::string tag = test::ApeTag({{"Title", "Пісня"},
                                          {"ARTIST", "Band"},
                                          {"album", "Album"},
                                          {"Track", "7/12"},
                                          {"Year", "2018"},
                                          {"Comment", "first\0second"s},
                                          {"Cover Art (Front)", "binary", 2},  // binary: not a text
                                          {"Title", "ignored binary title", 2}});
    // The same tag is read once at the very end of the file and once followed by a 128-byte ID3v1
    // block ("TAG" plus 125 spaces), so both positions must work.
    for (const std::string& tail : {tag, tag + "TAG" + std::string(125, ' ')}) {
        const auto texts = Read(tail);
        ASSERT_TRUE(texts.has_value());
        EXPECT_EQ(texts->title, "Пісня");
        EXPECT_EQ(texts->artist, "Band");
        EXPECT_EQ(texts->album, "Album");
        // "7/12" yields track 7; only the number before the slash counts.
        EXPECT_EQ(texts->track, 7);
        EXPECT_EQ(texts->year, "2018");
        EXPECT_EQ(texts->comment, "first");  // the first of several values
    }
}

TEST_F(ApeTagTest, DamagedTagsKeepWhatWasReadAndNeverReadPastTheTag) {
    const std::string good = test::ApeTag({{"Title", "T"}, {"Artist", "A"}});
    std::string sizeTooLarge = good;
    // The footer is the last 32 bytes, and bytes 12 to 15 of it hold the tag size, little-endian.
    // Setting the lowest byte to 0xFF and the highest to 0x7F makes the size at least 0x7F000000.
    sizeTooLarge[good.size() - 32 + 12] = '\xFF';  // more bytes than the file holds
    sizeTooLarge[good.size() - 32 + 15] = '\x7F';
    std::string valuePastEnd = test::ApeTag({{"Title", "T"}, {"Artist", "A"}});
    valuePastEnd[0] = '\x70';  // the first value claims more than the tag holds
    // The count claims about four billion items, but only one follows. The expected title shows
    // that reading stops at the tag's end, not at the count.
    const std::string hugeCount = test::ApeTag({{"Title", "T"}}, 0xFFFFFFF0);
    const std::string longText = test::ApeTag({{"Title", std::string(300, 'x')}});

    EXPECT_FALSE(Read(sizeTooLarge).has_value());
    EXPECT_FALSE(Read("no tag here").has_value());
    const auto partial = Read(valuePastEnd);
    ASSERT_TRUE(partial.has_value());
    // The tag still counts as read, but the damaged first item ends reading before any text is
    // kept.
    EXPECT_TRUE(partial->IsEmpty());
    const auto counted = Read(hugeCount);
    ASSERT_TRUE(counted.has_value());
    EXPECT_EQ(counted->title, "T");
    // A 300-character value comes back cut to 250 characters.
    EXPECT_EQ(Read(longText)->title, std::string(250, 'x'));
}

// Bytes this process has read through read and pread so far.
std::int64_t BytesReadSoFar() {
    // This works on Linux only. The result is -1 when the file cannot be opened or has no rchar
    // line, and the test then fails rather than passing.
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

TEST_F(ApeTagTest, AHugeTagIsReadOnlyAsFarAsItsTextsGo) {
    // The title, then a picture of 256 MiB: a hole in the file that takes no space.
    constexpr std::uint32_t kPictureSize = 256u << 20;
    std::string tag = test::ApeTag({{"Title", "Before the picture"}, {"Cover Art (Front)", "", 2}});
    const std::size_t footerAt = tag.size() - 32;
    // An item is a 4-byte value size, 4-byte flags, the key and a NUL, then the value. The empty
    // picture value is the last item, so its size field lies this far before the footer.
    const std::size_t pictureSizeAt = footerAt - (8 + std::string("Cover Art (Front)").size() + 1);
    for (const std::size_t at : {pictureSizeAt, footerAt + 12}) {  // the picture's size, the tag's size
        std::uint32_t value = 0;
        // This decodes the little-endian field from its highest byte down. The next line adds 256
        // MiB, and the loop after it writes the sum back, growing both the picture item and the
        // tag size in the footer.
        for (std::size_t i = 4; i-- > 0;) value = value << 8 | std::uint8_t(tag[at + i]);
        value += kPictureSize;
        for (std::size_t i = 0; i < 4; ++i) tag[at + i] = char(value >> (8 * i));
    }
    const QString path = dir_.Write("big.ape", std::string(500, '\x11') + tag.substr(0, footerAt));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Growing the file leaves a hole of kPictureSize bytes where the picture's value belongs. The
    // footer, held back from the write above, is then appended so that the declared sizes match
    // the file.
    ASSERT_TRUE(file.resize(file.size() + kPictureSize));
    ASSERT_TRUE(file.seek(file.size()));
    ASSERT_EQ(file.write(tag.data() + footerAt, 32), 32);
    file.close();

    const std::int64_t before = BytesReadSoFar();
    ASSERT_GE(before, 0) << "no /proc/self/io";
    AudioFile audio(path);
    TagTexts texts;
    ASSERT_TRUE(ReadApeTag(audio, texts));
    EXPECT_EQ(texts.title, "Before the picture");
    // Fewer than 4 MiB read in all shows the picture was skipped, not read.
    EXPECT_LT(BytesReadSoFar() - before, 4 << 20);
}

}  // namespace
}  // namespace velmora

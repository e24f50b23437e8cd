#include "audio/ApeTag.h"

#include "support/AudioFormatFiles.h"
#include "support/ScratchDir.h"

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
    const std::string tag = test::ApeTag({{"Title", "Пісня"},
                                          {"ARTIST", "Band"},
                                          {"album", "Album"},
                                          {"Track", "7/12"},
                                          {"Year", "2018"},
                                          {"Comment", "first\0second"s},
                                          {"Cover Art (Front)", "binary", 2},  // binary: not a text
                                          {"Title", "ignored binary title", 2}});
    for (const std::string& tail : {tag, tag + "TAG" + std::string(125, ' ')}) {
        const auto texts = Read(tail);
        ASSERT_TRUE(texts.has_value());
        EXPECT_EQ(texts->title, "Пісня");
        EXPECT_EQ(texts->artist, "Band");
        EXPECT_EQ(texts->album, "Album");
        EXPECT_EQ(texts->track, 7);
        EXPECT_EQ(texts->year, "2018");
        EXPECT_EQ(texts->comment, "first");  // the first of several values
    }
}

TEST_F(ApeTagTest, DamagedTagsKeepWhatWasReadAndNeverReadPastTheTag) {
    const std::string good = test::ApeTag({{"Title", "T"}, {"Artist", "A"}});
    std::string sizeTooLarge = good;
    sizeTooLarge[good.size() - 32 + 12] = '\xFF';  // more bytes than the file holds
    sizeTooLarge[good.size() - 32 + 15] = '\x7F';
    std::string valuePastEnd = test::ApeTag({{"Title", "T"}, {"Artist", "A"}});
    valuePastEnd[0] = '\x70';  // the first value claims more than the tag holds
    const std::string hugeCount = test::ApeTag({{"Title", "T"}}, 0xFFFFFFF0);
    const std::string longText = test::ApeTag({{"Title", std::string(300, 'x')}});

    EXPECT_FALSE(Read(sizeTooLarge).has_value());
    EXPECT_FALSE(Read("no tag here").has_value());
    const auto partial = Read(valuePastEnd);
    ASSERT_TRUE(partial.has_value());
    EXPECT_TRUE(partial->IsEmpty());
    const auto counted = Read(hugeCount);
    ASSERT_TRUE(counted.has_value());
    EXPECT_EQ(counted->title, "T");
    EXPECT_EQ(Read(longText)->title, std::string(250, 'x'));
}

}  // namespace
}  // namespace velmora

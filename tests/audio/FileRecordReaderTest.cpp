#include "audio/FileRecordReader.h"

#include "support/AudioFormatFiles.h"
#include "support/Id3v2Tags.h"
#include "support/MpegStream.h"
#include "support/OpenWatch.h"
#include "support/ScratchDir.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace velmora {
namespace {

using namespace std::string_literals;
using test::Id3v2Frame;
using test::Id3v2Tag;
using test::TextData;

constexpr std::size_t kFormatField = 4;  // N5

std::string DataFile(const QString& relative) {
    const test::Bytes bytes = test::ReadBytes(test::TestDataPath(relative));
    return {bytes.begin(), bytes.end()};
}

struct Expected {
    RecordNumberFields numbers;
    RecordTextFields texts = {};
};

class FileRecordReaderTest : public testing::Test {
protected:
    std::optional<FileRecordFields> Read(const QString& name, const std::string& bytes, FileRecordOptions options = {}) {
        return FileRecordReader(options).Read(dir_.Write(name, bytes));
    }
    static void Check(const std::optional<FileRecordFields>& record, const Expected& expected) {
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->numbers, expected.numbers);
        EXPECT_EQ(record->texts, expected.texts);
    }
    // An MP3 with the ID3v1 tag title "Sine Song", artist "Test Band", album "Fixtures", track 7,
    // year 1999, comment "made by lame", behind the given ID3v2 tag.
    static std::string TaggedMp3(const std::string& id3v2) { return id3v2 + DataFile("mpeg/cbr64_joint_id3v1.mp3"); }

    test::ScratchDir dir_;
};

TEST_F(FileRecordReaderTest, RealFilesOfEachFormat) {
    const struct {
        const char* file;
        Expected expected;
    } cases[] = {
        {"formats/ogg_comments_mono22k.ogg",
         {{6, -3, 2205, 4, 20, 20}, {"Café ✓", "Ogg Band", "Ogg Album", "3", "2001", "made by oggenc"}}},
        {"formats/wav_mono8_8k.wav", {{5, 1, 800, 4, 9, 8}}},
        {"formats/wav_stereo16_11k.wav", {{10, 0, 1102, 1, 9, 16}}},
        {"mpeg/cbr64_joint_id3v1.mp3",
         {{24, 3, 4410, 2, 1, 3}, {"Sine Song", "Test Band", "Fixtures", "7", "1999", "made by lame"}}},
        {"mpeg/vbr_mpeg1_joint.mp3", {{13, -3, 3200, 2, 1, 3}}},
        {"mpeg/layer2_dual_48k.mp2", {{15, 2, 4800, 3, 1, 2}}},
        // ID3v2.4 only: the year from TDRC, the track as stored ("03").
        {"formats/id3v24_utf8.mp3", {{4, 1, 800, 4, 3, 3}, {"日本語 ✓", "Ünïcode", "Album 8", "03", "2004", "UTF-8 comment ✓"}}},
        {"formats/id3v23_latin1.mp3", {{2, 1, 800, 4, 3, 3}, {"Tïtle", "Artist", "Album", "7", "1999", "Comment à la ligne"}}},
        // Today's formats: lossless ones keep a positive duration as Monkey's Audio does, lossy
        // ones the mark of a variable rate.
        {"formats/flac_mono8k_id3v2.flac", {{14, 2, 800, 4, 40, 16}, {"Песня", "Группа", "Альбом", "4", "2019", "flac comment"}}},
        {"formats/flac_stereo24_48k.flac", {{18, 0, 4800, 1, 40, 24}}},
        {"formats/oggflac_mono8k.oga", {{15, 2, 800, 4, 40, 16}, {"Ogg FLAC"}}},
        {"formats/opus_mono8k.opus", {{3, -2, 4800, 4, 21, 21}, {"Τραγούδι", "Opus Band", "Opus Album", "11", "2021", ""}}},
        {"formats/opus_stereo_in_ogg.ogg", {{3, -1, 4800, 1, 21, 21}}},
        {"formats/aac_mono22k_moov_end.m4a",
         {{7, -2, 2205, 4, 50, 50}, {"Мелодия", "M4A Band", "M4A Album", "5", "2020", "aac comment"}}},
        {"formats/alac_mono8k.m4a", {{12, 2, 800, 4, 51, 16}, {"ALAC"}}},
        {"formats/wavpack_mono8k.wv", {{11, 2, 800, 4, 60, 16}, {"Пісня", "WV Band", "WV Album", "2", "2018", "wavpack comment"}}},
        {"formats/musepack_sv8_44k.mpc", {{10, -1, 4410, 2, 8, 2}, {"Мюзпак", "MPC Band", "", "6", "2017", ""}}},
        // DSD64 at its 1-bit rate; without a length in the header; the codecs of MP4 by their own
        // codes (MPEG audio as an MPEG file: version 1, Layer 3, joint stereo); HE-AAC at its output
        // rate.
        {"formats/wavpack_dsd64_stereo.wv", {{11, 10, 282240, 1, 60, 1}, {"DSD"}}},
        {"formats/wavpack_unknown_length.wv", {{4, 0, 800, 4, 60, 16}}},
        {"formats/mp4_flac_mono8k.mp4", {{7, 2, 800, 4, 40, 16}, {"FLAC in MP4", "MP4 Band"}}},
        {"formats/mp4_opus_mono8k.mp4", {{2, -2, 4800, 4, 21, 21}, {"Opus in MP4"}}},
        {"formats/mp4_mp3_stereo44k.m4a", {{5, -1, 4410, 2, 1, 3}, {"MP3 in MP4", "MP4 Band"}}},
        {"formats/mp4_ac3_51_48k.m4a", {{6, 1, 4800, 0, 52, 52}, {"AC-3"}}},
        {"formats/mp4_eac3_stereo48k.m4a", {{4, 1, 4800, 1, 53, 53}, {"E-AC-3"}}},
        {"formats/mp4_heaac_mono44k.m4a",
         {{7, -2, 4410, 4, 50, 50}, {"Мелодия", "M4A Band", "M4A Album", "5", "2020", "aac comment"}}},
        // RF64; the texts of a LIST INFO chunk and of an ID3v2 tag in an "id3 " chunk.
        {"formats/wav_rf64_mono8k.wav", {{4, 0, 800, 4, 9, 16}, {"RF64 title"}}},
        {"formats/wav_info_mono8k.wav", {{4, 0, 800, 4, 9, 16}, {"INFO title", "INFO Artist", "INFO Album", "4", "1998", "INFO comment"}}},
        {"formats/wav_id3chunk_mono8k.wav", {{4, 0, 800, 4, 9, 16}, {"ID3 chunk title", "ID3 Artist", "", "9", "2011", ""}}},
        // The Vorbis stream behind a Theora stream.
        {"formats/theora_vorbis_mono22k.ogv", {{8, -2, 2205, 4, 20, 20}, {"Theora first", "Video Band"}}},
    };
    FileRecordReader reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Check(reader.Read(test::TestDataPath(c.file)), c.expected);
    }
}

TEST_F(FileRecordReaderTest, CraftedFilesOfTheOtherFormats) {
    const std::string vqf = test::VqfFile({.chunks = {{"NAME", "Twin"}, {"AUTH", "Author"}, {"COMT", "Note\t1"}}});
    // 16000 bytes of MPEGplus 7 in 1 s; TwinVQ at 48 kbit/s for 10 s; Monkey's Audio 10 s.
    Check(Read("x.mpc", test::MpegPlusVersion7(39, 16000)), {{15, -1, 4410, 2, 7, 3}});
    Check(Read("x.vqf", vqf), {{int(vqf.size() / 1024), 10, 4410, 1, 10, 10}, {"Twin", "Author", "", "", "", "Note 1"}});
    Check(Read("x.ape", test::MacFile({})), {{0, 10, 4410, 1, 30, 16}});
    Check(Read("x.ape", test::MacCurrentFile({}) + test::ApeTag({{"Artist", "APE"}})), {{0, 9, 4410, 1, 30, 16}, {"", "APE"}});
}

TEST_F(FileRecordReaderTest, Id3v2TagInFrontOfOtherFormats) {
    const std::string frames = Id3v2Frame(3, "TIT2", TextData(0, "Front title")) + Id3v2Frame(3, "TPE1", TextData(0, "Front"));
    const std::string tag = Id3v2Tag(3, frames, 2000);
    const struct {
        const char* name;
        std::string stream;
        const char* title;  // the stream's own tag wins where it has one
    } cases[] = {
        {"x.ape", test::MacCurrentFile({}), "Front title"},
        {"old.ape", test::MacFile({}), "Front title"},
        {"x.mpc", DataFile("formats/musepack_sv8_44k.mpc"), "Мюзпак"},
        {"sv7.mpc", test::MpegPlusVersion7(39, 16000), "Front title"},
        {"x.wv", DataFile("formats/wavpack_unknown_length.wv"), "Front title"},
        {"tagged.wv", DataFile("formats/wavpack_mono8k.wv"), "Пісня"},
        {"x.flac", DataFile("formats/flac_stereo24_48k.flac"), "Front title"},
        {"x.wav", DataFile("formats/wav_stereo16_11k.wav"), "Front title"},
        {"info.wav", DataFile("formats/wav_info_mono8k.wav"), "INFO title"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bare = Read(c.name, c.stream);
        const auto tagged = Read(c.name, tag + c.stream);
        ASSERT_TRUE(bare && tagged);
        EXPECT_NE(bare->numbers[kFormatField], 0);
        // The same stream properties; only the size grows by the tag.
        EXPECT_EQ(std::vector(tagged->numbers.begin() + 1, tagged->numbers.end()),
                  std::vector(bare->numbers.begin() + 1, bare->numbers.end()));
        EXPECT_EQ(tagged->texts[0], c.title);
    }
    // Only ID3v1 wanted: the tag in front is skipped, its texts are not read.
    EXPECT_EQ(Read("x.ape", tag + test::MacCurrentFile({}), {.preferTag = 0})->texts[0], "");
}

TEST_F(FileRecordReaderTest, Id3v22ThreeLetterFrames) {
    // Three-letter ids and 24-bit sizes, no flags.
    const auto frame = [](const std::string& id, const std::string& data) {
        const auto size = std::uint32_t(data.size());
        return id + char(size >> 16) + char(size >> 8) + char(size) + data;
    };
    const std::string frames = frame("TT2", TextData(0, "Old \xE9")) + frame("TP1", TextData(1, "\xFF\xFE" "A\0r\0"s)) +
                               frame("PIC", std::string(300, 'p')) + frame("TAL", TextData(0, "Alb")) +
                               frame("TRK", TextData(0, "5/9")) + frame("TYE", TextData(0, "1998")) +
                               frame("COM", "\0eng\0Old comment"s);
    const std::string tag = test::Id3v2Header(2, 0, std::uint32_t(frames.size() + 20)) + frames + std::string(20, '\0');
    const auto record = Read("old.mp3", TaggedMp3(tag), {.preferTag = 2});
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->texts, (RecordTextFields{"Old é", "Ar", "Alb", "5", "1998", "Old comment"}));
    // A frame that runs past the tag leaves the ID3v1 texts alone.
    const std::string broken = test::Id3v2Header(2, 0, 12) + frame("TT2", std::string(40, 'x')).substr(0, 12);
    EXPECT_EQ(Read("broken.mp3", TaggedMp3(broken), {.preferTag = 2})->texts[0], "Sine Song");
}

TEST_F(FileRecordReaderTest, Mp3WithOnlyAnApeTag) {
    const std::string mp3 = DataFile("mpeg/vbr_mpeg1_joint.mp3") + test::ApeTag({{"Title", "Только APE"}, {"Track", "40"}});
    Check(Read("ape.mp3", mp3), {{int(mp3.size() / 1024), -3, 3200, 2, 1, 3}, {"Только APE", "", "", "40"}});
    // Bytes that are not UTF-8 read as Windows-1252.
    const std::string latin = DataFile("mpeg/vbr_mpeg1_joint.mp3") + test::ApeTag({{"Title", "\xE9t\xE9"}});
    EXPECT_EQ(Read("latin.mp3", latin)->texts[0], "été");
    // A tag of any other kind comes first.
    const std::string both = DataFile("mpeg/cbr64_joint_id3v1.mp3");
    const std::string tagged = both.substr(0, both.size() - 128) + test::ApeTag({{"Title", "APE"}}) + both.substr(both.size() - 128);
    EXPECT_EQ(Read("both.mp3", tagged)->texts[0], "Sine Song");
}

TEST_F(FileRecordReaderTest, ExtensionChoosesTheAnalyserWithoutRegardToCase) {
    const std::string ogg = DataFile("formats/ogg_comments_mono22k.ogg");
    const Expected expected{{6, -3, 2205, 4, 20, 20}, {"Café ✓", "Ogg Band", "Ogg Album", "3", "2001", "made by oggenc"}};
    Check(Read("LOUD.OGG", ogg), expected);
    Check(Read("Mixed.oGg", ogg), expected);
    // A name whose bytes are not UTF-8 cannot pass through a QString; the reader takes it as it is.
    const QByteArray latin1Name = QFile::encodeName(dir_.Path(".")) + "/caf\xE9\xFF.ogg";
    std::FILE* file = std::fopen(latin1Name.constData(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(ogg.data(), 1, ogg.size(), file);
    std::fclose(file);
    Check(FileRecordReader().Read(latin1Name), expected);
    for (const char* name : {"notes.txt", "ogg", "x.ogg.bak", "x.mp"}) EXPECT_FALSE(Read(name, ogg).has_value()) << name;
}

TEST_F(FileRecordReaderTest, ValidFilesOnlySkipsWhatNoAnalyserAccepts) {
    const struct {
        const char* name;
        std::string bytes;
        std::int32_t sizeKib;
    } cases[] = {
        {"noise.mp3", std::string(20 * 1024, '\x55'), 20},
        // The size as each reader knows it: none from a WAV header it refuses, the file's from
        // a Monkey's Audio header it reads.
        {"three.wav", test::WavHeader(3, 44100, 16, 8 * 1024) + std::string(100, '\0'), 0},
        {"noise.ogg", std::string(3000, 'x'), 0},
        {"noise.mpc", std::string(3000, 'x'), 0},
        {"noise.vqf", std::string(3000, 'x'), 0},
        {"noise.ape", std::string(3000, 'x'), 2},
        {"noise.flac", std::string(3000, 'x'), 2},
        {"noise.opus", std::string(3000, 'x'), 2},
        {"noise.oga", std::string(3000, 'x'), 0},
        {"noise.m4a", std::string(3000, 'x'), 2},
        {"noise.wv", std::string(3000, 'x'), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Check(Read(c.name, c.bytes), {{c.sizeKib, 0, 0, 0, 0, 0}});
        EXPECT_FALSE(Read(c.name, c.bytes, {.validFilesOnly = true}).has_value()) << c.name;
    }
}

TEST_F(FileRecordReaderTest, TinyFilesFifosAndFoldersOfEveryFormat) {
    const char* extensions[] = {"mp3", "mp2", "mpc", "mp+", "vqf", "ogg", "wav", "ape", "mac",
                                "flac", "oga", "ogv", "opus", "m4a", "m4b", "mp4", "wv"};
    for (const char* extension : extensions) {
        for (const std::size_t size : {0, 3, 10, 127, 128}) {
            const QString name = QString("tiny%1.%2").arg(size).arg(extension);
            // Bytes that begin like each format's header.
            std::string bytes = std::string("ID3\x03\0\0\0\0\0\x7fRIFFOggSMP+\x07TWINMAC fLaC\0\0\0\x10" "ftypwvpk", 45);
            bytes.resize(size, '\xff');
            const auto record = Read(name, bytes);
            ASSERT_TRUE(record.has_value()) << name.toStdString();
            EXPECT_EQ(record->numbers, (RecordNumberFields{0, 0, 0, 0, 0, 0})) << name.toStdString();
            EXPECT_FALSE(Read(name, bytes, {.validFilesOnly = true}).has_value()) << name.toStdString();
        }
        // A FIFO would block a reader that opened it; a folder has no bytes to read.
        const QString fifo = dir_.Path(QString("pipe.%1").arg(extension));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const test::OpenWatch watch(fifo);
        ASSERT_TRUE(watch.Ready());
        EXPECT_FALSE(FileRecordReader({.validFilesOnly = true}).Read(fifo).has_value()) << extension;
        EXPECT_FALSE(watch.Opened()) << extension;
        const QString folder = dir_.Path(QString("folder.%1").arg(extension));
        ASSERT_TRUE(QDir().mkdir(folder));
        EXPECT_FALSE(FileRecordReader({.validFilesOnly = true}).Read(folder).has_value()) << extension;
    }
}

TEST_F(FileRecordReaderTest, RealStreamsCutInsideTheirFirstFrameAreInvalid) {
    for (const char* fixture : {"mpeg/cbr64_joint_id3v1.mp3", "mpeg/layer2_dual_48k.mp2"}) {
        const std::string stream = DataFile(fixture);
        for (const std::size_t size : {10, 127, 128}) {
            const QString name = QString("cut%1-%2").arg(size).arg(QFileInfo(fixture).fileName());
            EXPECT_FALSE(Read(name, stream.substr(0, size), {.validFilesOnly = true}).has_value()) << name.toStdString();
        }
    }
}

TEST_F(FileRecordReaderTest, SecondOpinionForStreamsThePrimaryAnalyserMisses) {
    // Frames from offset 100 only: not at the positions 0..6, not near the middle of 40000 bytes.
    test::Bytes bytes(100, 0);
    test::Append(bytes, test::MpegFrames(test::kMpeg1Layer3At128, 5));
    bytes.resize(40000, 0);
    // 39900 bytes at 128 kbit/s: 2 s.
    Check(Read("late.mp3", std::string(bytes.begin(), bytes.end()), {.validFilesOnly = true}), {{39, 2, 4410, 2, 1, 3}});
    // A free-format stream (bit-rate index 0) has its properties but no duration.
    test::Bytes freeFormat;
    test::AppendWord(freeFormat, 0xFFFB0064);
    test::AppendZeros(freeFormat, 5000);
    Check(Read("free.mp3", std::string(freeFormat.begin(), freeFormat.end()), {.validFilesOnly = true}), {{4, 0, 4410, 2, 1, 3}});
}

TEST_F(FileRecordReaderTest, PreferredTagVersionMergesFieldByField) {
    // ID3v2 title B, an empty artist, no album; the ID3v1 tag has all three.
    const std::string file = TaggedMp3(Id3v2Tag(3, Id3v2Frame(3, "TIT2", TextData(0, "B")) +
                                                       Id3v2Frame(3, "TPE1", TextData(0, ""s + '\0'))));
    const RecordTextFields id3v1 = {"Sine Song", "Test Band", "Fixtures", "7", "1999", "made by lame"};
    const struct {
        int prefer;
        RecordTextFields texts;
    } cases[] = {
        {1, id3v1},
        {2, {"B", "Test Band", "Fixtures", "7", "1999", "made by lame"}},
        {0, id3v1},
        {3, id3v1},
    };
    for (const auto& c : cases) {
        const auto record = Read("x.mp3", file, {.preferTag = c.prefer});
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->texts, c.texts) << c.prefer;
    }
    // Without an ID3v1 title, both preferences take the ID3v2 title.
    const std::string noId3v1 = Id3v2Tag(3, Id3v2Frame(3, "TIT2", TextData(0, "B"))) + DataFile("mpeg/cbr32_mono_mpeg2.mp3");
    for (const int prefer : {1, 2}) EXPECT_EQ(Read("x.mp3", noId3v1, {.preferTag = prefer})->texts[0], "B");
    // A tag that loads with a warning is not used.
    const std::string revised = test::Id3v2Header(3, 0, 12, 1) + Id3v2Frame(3, "TIT2", TextData(0, "B"));
    EXPECT_EQ(Read("x.mp3", TaggedMp3(revised), {.preferTag = 2})->texts[0], "Sine Song");
}

TEST_F(FileRecordReaderTest, Id3v2TrackAndYearCandidates) {
    const std::string audio = DataFile("mpeg/cbr32_mono_mpeg2.mp3");  // no ID3v1 tag
    const struct {
        int version;
        std::string frames;
        const char *track, *year;
    } cases[] = {
        {3, Id3v2Frame(3, "TRCK", TextData(0, "7/12")), "7", ""},
        {3, Id3v2Frame(3, "TRCK", TextData(0, "12/15")), "12", ""},
        {3, Id3v2Frame(3, "TRCK", TextData(0, "A1")), "", ""},
        {3, Id3v2Frame(3, "TRCK", TextData(0, "123")), "12", ""},
        {3, Id3v2Frame(3, "TRCK", TextData(0, "3"s + '\0')), "3", ""},
        {4, Id3v2Frame(4, "TDRC", TextData(3, "2004-05-06")), "", "2004"},
        {4, Id3v2Frame(4, "TDRC", TextData(3, "2004")) + Id3v2Frame(4, "TYER", TextData(0, "1999")), "", "1999"},
        {3, Id3v2Frame(3, "TDRC", TextData(0, "2004")), "", ""},  // version 2.3 has TYER
    };
    for (const auto& c : cases) {
        const auto record = Read("x.mp3", Id3v2Tag(c.version, c.frames) + audio, {.preferTag = 2});
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->texts[3], c.track);
        EXPECT_EQ(record->texts[4], c.year);
    }
}

TEST_F(FileRecordReaderTest, GuessedEncoderReplacesTheComment) {
    const FileRecordOptions options{.guessedEncoderAsComment = true};
    const struct {
        const char* name;
        std::string bytes;
        const char* comment;
    } cases[] = {
        {"x.ogg", DataFile("formats/ogg_comments_mono22k.ogg"), "Ogg Vorbis"},
        {"x.wav", DataFile("formats/wav_mono8_8k.wav"), "Windows PCM"},
        {"x.mpc", test::MpegPlusVersion7(39, 16000), "MPEGplus"},
        {"x.vqf", test::VqfFile({.chunks = {{"COMT", "comment"}}}), "TwinVQ"},
        {"x.ape", test::MacFile({}), "Monkey's Audio"},
        {"x.mp3", DataFile("mpeg/cbr64_joint_id3v1.mp3"), ""},  // the guess for this stream is 0
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.name, c.bytes, options)->texts[5], c.comment) << c.name;
    // An MPEG stream whose encoder is guessed: Xing header quality 55 gives LAME.
    test::Bytes xing = test::XingFrame(test::kMpeg1Layer3At128, 0x0F, 20, 55);
    test::Append(xing, test::MpegFrames(test::kMpeg1Layer3At128, 20));
    const auto record = Read("x.mp3", std::string(xing.begin(), xing.end()), options);
    EXPECT_EQ(record->texts[5], "LAME");
    EXPECT_LT(record->numbers[1], 0);
}

}  // namespace
}  // namespace velmora

/*
 * Checks the texts the browser derives from stored records: row captions, names decoded from their
 * stored escapes, per-column cell texts, and size strings for the status bar and the list. Each
 * test builds a record with BuildFileRecord or BuildFolderRecord and hands it to a formatter, with
 * a flag saying whether it is a folder, then compares the QString it returns. Size texts are
 * checked against a KiB count directly, so the rounding can be traced from the numbers in the
 * tables.
 */
#include "browser/BrowserTexts.h"
#include "browser/ColumnSlots.h"
#include "core/RecordCodec.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A three-minute MPEG-1 layer 3 file of 2816 KiB at 44.1 kHz, stereo.
const RecordNumberFields kCbrNumbers{2816, 180, 4410, 1, 1, 3};
// Tag texts in the order the columns read them: Title "Song", Artist "Band", a third text no
// column case here reads, Track "3", Year "1999" and Comment "ripped". Paired with kCbrNumbers,
// the bit rate works out as 2816 KiB × 8192 bits / 180 s ≈ 128159 bit/s, shown as 128 Kbps.
const RecordTextFields kTexts{"Song", "Band", "Album", "3", "1999", "ripped"};

TEST(BrowserTextsTest, CaptionHidesTheExtensionOfFilesOnly) {
    struct Case {
        const char* name;
        bool folder, extensions;
        const char* caption;
    };
    // Only file captions lose the part from the last dot. Folders keep theirs ("Vol. 2"), and
    // ".hidden" becomes empty because its only dot is its first character. With the extensions
    // flag set, the whole name stays.
    const Case cases[] = {
        {"a.b.mp3", false, false, "a.b"},   {"a.b.mp3", false, true, "a.b.mp3"},
        {"readme", false, false, "readme"}, {"Vol. 2", true, false, "Vol. 2"},
        {".hidden", false, false, ""},
    };
    for (const Case& c : cases) {
        // Number and text fields are left empty because only the name matters for a caption.
        const std::string record = c.folder ? BuildFolderRecord(c.name, {}) : BuildFileRecord(c.name, {}, {});
        EXPECT_EQ(RowCaption(record, c.folder, c.extensions), QString::fromUtf8(c.caption)) << c.name;
    }
}

TEST(BrowserTextsTest, NamesShowAsAFileManagerShowsThem) {
    struct Case {
        const char* stored;
        QString shown;
    };
    // Each %XX escape becomes one byte, and the bytes are then read as UTF-8. A "%" without two
    // hex digits after it stays literal ("100% Hits"), and "%25" yields a percent sign that is not
    // decoded again. A byte that forms no valid character, or forms a control character (a lone
    // %E9, %09, %7F, or each byte of the cut-off %F0%9F), shows as U+FFFD.
    const Case cases[] = {
        {"Trail%20", "Trail "},
        {"%2541.mp3", "%41.mp3"},
        {"100% Hits", "100% Hits"},
        {"AC%5CDC\\Live", "AC\\DC\\Live"},  // a volume name: the path keeps its separators
        {"Caf%E9", QString("Caf") + QChar::ReplacementCharacter},
        {"a%09b", QString("a") + QChar::ReplacementCharacter + "b"},
        {"Caf\xC3\xA9", QString::fromUtf8("Caf\xC3\xA9")},
        {"Caf%C3%A9", QString::fromUtf8("Caf\xC3\xA9")},  // escaped bytes that make a character
        {"Caf%C3", QString("Caf") + QChar::ReplacementCharacter},
        {"x%7F%F0%9F", QString("x") + QChar::ReplacementCharacter + QChar::ReplacementCharacter +
                           QChar::ReplacementCharacter},
    };
    for (const Case& c : cases) EXPECT_EQ(DisplayedName(c.stored), c.shown) << c.stored;
    // captions hide an extension after decoding, the record keeps its form
    EXPECT_EQ(RowCaption(BuildFileRecord("%2541.mp3", {}, {}), false, false), QString("%41"));
    EXPECT_EQ(RowCaption(BuildFolderRecord("Trail%20", {}), true, false), QString("Trail "));
}

TEST(BrowserTextsTest, ColumnTextsOfFilesAndFolders) {
    const std::string cbr = BuildFileRecord("a.mp3", kCbrNumbers, kTexts);
    RecordNumberFields vbrNumbers = kCbrNumbers;
    // A negative duration marks a VBR file. The expected texts still show 03:00 and 128 Kbps, so
    // the magnitude is what gets formatted.
    vbrNumbers[1] = -180;
    const std::string vbr = BuildFileRecord("b.mp3", vbrNumbers, kTexts);
    // The folder has a size and a duration but zero sample rate. Its duration shows with hours,
    // its rate as ABR, and its sample rate, channel mode and tag cells are empty.
    const std::string folder = BuildFolderRecord("Pop", {2816, 180, 0, 1, 0, 0});
    struct Case {
        ColumnKind kind;
        QString file, vbrFile, folder;
    };
    // 2816 KiB / 1024 = 2.75 Mb for all three records. The Name column's cell text is empty for
    // every record.
    const Case cases[] = {
        {ColumnKind::Name, "", "", ""},
        {ColumnKind::Size, "2.75 Mb", "2.75 Mb", "2.75 Mb"},
        {ColumnKind::Duration, "03:00", "03:00", "00:03:00"},
        {ColumnKind::BitRate, "128 Kbps CBR", "128 Kbps VBR", "128 Kbps ABR"},
        {ColumnKind::SampleRate, "44100 Hz", "44100 Hz", ""},
        {ColumnKind::ChannelMode, "Stereo", "Stereo", ""},
        {ColumnKind::Type, "MPEG 1 Layer 3", "MPEG 1 Layer 3", "Folder"},
        {ColumnKind::Title, "Song", "Song", ""},
        {ColumnKind::Artist, "Band", "Band", ""},
        {ColumnKind::Track, "03", "03", ""},
        {ColumnKind::Year, "1999", "1999", ""},
        {ColumnKind::Comment, "ripped", "ripped", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColumnText(int(c.kind), cbr, false), c.file) << int(c.kind);
        EXPECT_EQ(ColumnText(int(c.kind), vbr, false), c.vbrFile) << int(c.kind);
        EXPECT_EQ(ColumnText(int(c.kind), folder, true), c.folder) << int(c.kind);
    }
    // A kind outside ColumnKind gives an empty string.
    EXPECT_EQ(ColumnText(99, cbr, false), "");
}

TEST(BrowserTextsTest, TrackGetsALeadingZeroOnlyForOneDigitOneToNine) {
    // Only a single digit from 1 to 9 gets a leading zero. "0", two-digit tracks, an empty track
    // and non-digit text come back unchanged.
    for (const auto& [track, shown] :
         {std::pair{"7", "07"}, {"0", "0"}, {"12", "12"}, {"", ""}, {"A", "A"}}) {
        const std::string record = BuildFileRecord("a.mp3", {}, {"", "", "", track, "", ""});
        EXPECT_EQ(ColumnText(int(ColumnKind::Track), record, false), QString::fromUtf8(shown)) << track;
    }
}

TEST(BrowserTextsTest, StatusSizesRoundHalfToEvenWithoutTrailingZeros) {
    struct Case {
        std::int64_t kib;
        const char* status;
        const char* list;
    };
    // For 1000000 KiB the status text already uses GB (1000000 / 1048576 ≈ 0.954 → "0.95 GB"),
    // while 999999 KiB stays in Mb. The list always shows Mb with two decimals (976.5625 →
    // "976.56"), and the status drops trailing zeros ("1 Mb", "1.5 Mb"). 2000000000 KiB / 1048576
    // ≈ 1907.349 → "1907.35 GB".
    const Case cases[] = {
        {1000000, "0.95 GB", "976.56 Mb"},
        {999999, "976.56 Mb", "976.56 Mb"},
        {1024, "1 Mb", "1.00 Mb"},
        {1536, "1.5 Mb", "1.50 Mb"},
        {0, "0 Mb", "0.00 Mb"},
        {128, "0.12 Mb", "0.12 Mb"},  // 0.125: the half goes to the even 2
        {384, "0.38 Mb", "0.38 Mb"},  // 0.375: to the even 8
        {2000000000, "1907.35 GB", "1953125.00 Mb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatStatusSize(c.kib), QString::fromUtf8(c.status)) << c.kib;
        EXPECT_EQ(FormatListSize(c.kib), QString::fromUtf8(c.list)) << c.kib;
    }
}

TEST(BrowserTextsTest, MegabytesAsBytesTakeTheGivenSeparator) {
    // The separator argument replaces the decimal point and negative counts keep their sign. With
    // ".", the result matches FormatMegabytes for the same count.
    EXPECT_EQ(MegabytesText(1536, ","), "1,50");
    EXPECT_EQ(MegabytesText(0, "."), "0.00");
    EXPECT_EQ(MegabytesText(-1536, "."), "-1.50");
    EXPECT_EQ(QString::fromStdString(MegabytesText(2000000000, ".")), FormatMegabytes(2000000000));
}

}  // namespace
}  // namespace velmora

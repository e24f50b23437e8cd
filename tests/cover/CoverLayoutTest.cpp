/*
 * Checks the cover page arithmetic using a fake text measurer whose sizes are easy to count. It
 * covers stretch clamping, where the front, inlay and spines land on the page, how many folder
 * lines fit, numeration prefixes, the date line and the spine labels. Each layout test builds
 * bounds, dimensions from CoverDimensionsFor, content and a measurer, passes them to LayOutCover
 * and inspects the returned page. The last tests check what feeds the layout: the spine label
 * taken from the collection, the date-and-size line, and the folder names read from disk.
 */
#include "cover/CoverLayout.h"
#include "cover/CoverSource.h"

#include "platform/LocaleInfo.h"
#include "support/CollectionBuilder.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Fonts of made-up, easily counted sizes: em 4/3 of the points, lines 3/2, 20 units a character
// (a surrogate pair counts as one).
class FakeMeasurer final : public CoverTextMeasurer {
public:
    int FontHeight(int points) const override { return points * 4 / 3; }
    // Only the label size answers labelHeight, so a test can raise it to push the label past its
    // spine; any other size is 3/2 of its points, so 26 points give 39.
    int TextHeight(int points) const override { return points == kLabelPoints ? labelHeight : points * 3 / 2; }
    // Counts code points rather than UTF-16 units, so the surrogate pair of an emoji costs 20 like
    // any other character.
    int TextWidth(const QString& text, int) const override { return int(text.toUcs4().size()) * 20; }
    int labelHeight = 42;
};

// The tests read these as left 60, top 180 and right 2040, giving a usable width of 1980 across
// which the front and inlay are centred.
constexpr PageBounds kA4{60, 180, 2040};

// Names "Folder 1" up to "Folder count"; a count of 0 gives an empty list.
std::vector<QString> Folders(int count) {
    std::vector<QString> folders;
    for (int i = 1; i <= count; ++i) folders.push_back(QStringLiteral("Folder %1").arg(i));
    return folders;
}

TEST(CoverLayoutTest, DimensionsFollowTheStretchWithinItsRange) {
    const CoverDimensions normal = CoverDimensionsFor(100, 100);
    EXPECT_EQ((std::array{normal.frontWidth, normal.frontHeight, normal.inlayWidth, normal.inlayHeight,
                          normal.spineWidth, normal.marginX, normal.marginY}),
              (std::array{1205, 1255, 1515, 1225, 70, 50, 50}));
    // A horizontal stretch of 104 scales only widths, rounded to nearest: 1205 × 1.04 = 1253.2
    // gives 1253, and 1515 × 1.04 = 1575.6 gives 1576.
    const CoverDimensions wide = CoverDimensionsFor(104, 100);
    EXPECT_EQ(wide.frontWidth, 1253);
    EXPECT_EQ(wide.inlayWidth, 1576);
    EXPECT_EQ(wide.frontHeight, 1255);
    EXPECT_EQ(wide.inlayHeight, 1225);
    // Out-of-range stretches are clamped rather than rejected, here to 105 across and 95 down.
    const CoverDimensions clamped = CoverDimensionsFor(1000000000, -5);
    EXPECT_EQ(clamped.frontWidth, CoverDimensionsFor(105, 95).frontWidth);
    EXPECT_EQ(clamped.frontHeight, CoverDimensionsFor(105, 95).frontHeight);
}

TEST(CoverLayoutTest, OutlinesAndSpinesAtFullSize) {
    const CoverPage page = LayOutCover(kA4, CoverDimensionsFor(100, 100), {}, FakeMeasurer());
    // The front is centred across the page, 60 + (1980 − 1205) / 2 = 447, and starts at the top
    // bound 180.
    EXPECT_EQ(page.front, QRect(60 + (1980 - 1205) / 2, 180, 1205, 1255));
    const int x0 = 60 + (1980 - 1515) / 2;
    EXPECT_EQ(page.inlay, QRect(x0, 180 + 1255, 1515, 1225));
    EXPECT_EQ(page.inlay.top(), page.front.top() + page.front.height());  // the inlay hangs from the front
    // Each spine line sits one spine width in from its side of the inlay and spans the inlay's
    // full height.
    EXPECT_EQ(page.leftSpine, QLine(x0 + 70, 1435, x0 + 70, 1435 + 1225));
    EXPECT_EQ(page.rightSpine, QLine(x0 + 1515 - 70, 1435, x0 + 1515 - 70, 1435 + 1225));
    EXPECT_TRUE(page.texts.empty());
    EXPECT_TRUE(page.labels.empty());
}

TEST(CoverLayoutTest, FolderLinesStopAboveTheBottomMargin) {
    CoverContent content;
    content.folders = Folders(30);
    content.numeration = true;
    const CoverPage page = LayOutCover(kA4, CoverDimensionsFor(100, 100), content, FakeMeasurer());
    // A line is 48 / 4 + 54 = 66 high: the front holds (1255 - 12 - 50) / 66, the inlay (1225 - 12 - 50) / 66.
    EXPECT_EQ(page.frontLines, 18);
    EXPECT_EQ(page.inlayLines, 17);
    // Thirty folders overflow both parts, so each part starts the list again: 18 lines on the
    // front, then 17 on the inlay, 35 in all, with two-digit prefixes because 30 has two digits.
    ASSERT_EQ(page.texts.size(), 35u);
    EXPECT_EQ(page.texts[0].text, "01. Folder 1");
    // The first line starts at the top margin, 180 + 50 = 230, is 66 high, and spans the front
    // less 50 on each side (1205 − 50 = 1155).
    EXPECT_EQ(page.texts[0].box, QRect(QPoint(page.front.left() + 50, 230), QPoint(page.front.left() + 1155, 296)));
    EXPECT_EQ(page.texts[17].box.bottom(), 230 + 18 * 66);
    EXPECT_EQ(page.texts[18].text, "01. Folder 1");
    // Inlay lines are inset from both sides by the spine width plus the margin.
    EXPECT_EQ(page.texts[18].box.left(), page.inlay.left() + 70 + 50);
    EXPECT_EQ(page.texts[18].box.right(), page.inlay.left() + 1515 - 70 - 50);
    for (const CoverText& text : page.texts) {
        EXPECT_TRUE(page.front.contains(text.box) || page.inlay.contains(text.box)) << text.text.toStdString();
    }
}

TEST(CoverLayoutTest, NumerationPrefixes) {
    // Numbers are zero-padded to the digit count of the total: 12 folders give 01 to 12, while 9
    // give 1 to 9.
    EXPECT_EQ(FolderPrefix(1, 12, true), "01. ");
    EXPECT_EQ(FolderPrefix(9, 12, true), "09. ");
    EXPECT_EQ(FolderPrefix(12, 12, true), "12. ");
    EXPECT_EQ(FolderPrefix(1, 9, true), "1. ");
    EXPECT_EQ(FolderPrefix(9, 9, true), "9. ");
    EXPECT_EQ(FolderPrefix(3, 12, false), "");
}

TEST(CoverLayoutTest, DateLineCentredAtTheInlayFoot) {
    CoverContent content;
    content.dateSizeLine = "07.03.2026";  // 10 characters, 200 wide, 27 high
    const CoverPage page = LayOutCover(kA4, CoverDimensionsFor(100, 100), content, FakeMeasurer());
    ASSERT_EQ(page.texts.size(), 1u);
    const int bottom = 1435 + 1225;
    // The date box is centred across the inlay, (1515 − 200) / 2 = 657 in, and fills the lowest
    // (27 + 50) / 2 = 38 rows, from 2622 to the inlay's last row 2659.
    EXPECT_EQ(page.texts[0].box, QRect(QPoint(page.inlay.left() + (1515 - 200) / 2, bottom - (27 + 50) / 2),
                                       QPoint(page.inlay.left() + (1515 - 200) / 2 + 200, bottom - 1)));
    EXPECT_EQ(page.texts[0].points, kDateLinePoints);
}

TEST(CoverLayoutTest, SpineLabelsFitTheirSpines) {
    FakeMeasurer measure;
    CoverContent content;
    // 1225 - 2 * 50 = 1125 wide at most: 56 characters; the cut never splits the emoji.
    content.label = QString(55, u'x') + QString::fromUtf8("\xF0\x9F\x8E\xB5") + "tail";
    // Both spines carry the same text: the left one reads upward from 50 above the inlay foot at
    // 90 degrees, and the right one reads downward from 50 below its top at 270.
    CoverPage page = LayOutCover(kA4, CoverDimensionsFor(100, 100), content, measure);
    ASSERT_EQ(page.labels.size(), 2u);
    EXPECT_EQ(page.labels[0].text, QString(55, u'x') + QString::fromUtf8("\xF0\x9F\x8E\xB5"));
    EXPECT_EQ(page.labels[0].points, kLabelPoints);
    const int x0 = page.inlay.left();
    // The 42-high label is centred in the 70-wide spine: (70 − 42) / 2 = 14 from its edge.
    EXPECT_EQ(page.labels[0].origin, QPoint(x0 + (70 - 42) / 2, 1435 + 1225 - 50));
    EXPECT_EQ(page.labels[0].angle, 90);
    EXPECT_EQ(page.labels[1].origin, QPoint(x0 + 1515 - (70 - 42) / 2, 1435 + 50));
    EXPECT_EQ(page.labels[1].angle, 270);

    measure.labelHeight = 70;  // as high as the spine at 28 points: 26 points
    page = LayOutCover(kA4, CoverDimensionsFor(100, 100), content, measure);
    // A label as high as the spine drops to the smaller size, whose height of 39 is centred: (70 −
    // 39) / 2 = 15.
    EXPECT_EQ(page.labels[0].points, kSmallLabelPoints);
    EXPECT_EQ(page.labels[0].origin.x(), x0 + (70 - 39) / 2);
}

TEST(CoverSourceTest, SpineLabelPrefersTheCollectionsNameForTheDisc) {
    CollectionTree tree = test::HeaderOnlyTree();
    test::AppendVolume(tree, "Old name", {0, 0, 0, 0, 0, 99});
    test::AppendVolume(tree, "Rock Vol 1", {0, 0, 0, 0, 0, 99});
    test::AppendVolume(tree, "Rock Vol 1\\Sub", {0, 0, 0, 0, 0, 99});  // scanned from a folder: never used
    test::AppendVolume(tree, "Other", {0, 0, 0, 0, 0, 7});
    // Of the two top-level records ending in 99, the later-appended one names the disc. An
    // unmatched serial falls back to the volume's own label, and with no volume the custom text is
    // used only when its flag is set.
    EXPECT_EQ(SpineLabel(tree, VolumeInformation{"DISC_01", 99}, false, "mine"), "Rock Vol 1");
    EXPECT_EQ(SpineLabel(tree, VolumeInformation{"DISC_02", 98}, false, "mine"), "DISC_02");
    EXPECT_EQ(SpineLabel(tree, std::nullopt, false, "mine"), "");
    EXPECT_EQ(SpineLabel(tree, std::nullopt, true, "mine"), "mine");
}

TEST(CoverSourceTest, DateAndSizeLine) {
    const QString date = "07" + DateSeparator() + "03" + DateSeparator() + "2026";
    const QDate day(2026, 3, 7);
    // 681574400 bytes are exactly 650 × 1048576, so the size reads "650" with no decimals.
    // 682098688 is 524288 bytes more, which shows as 650 and a half using the locale's decimal
    // separator.
    EXPECT_EQ(DateSizeLine(day, 681574400, true, false), date);
    EXPECT_EQ(DateSizeLine(day, 681574400, true, true), date + ",   650 Mb");
    EXPECT_EQ(DateSizeLine(day, 682098688, false, true), "650" + DecimalSeparator() + "5 Mb");
    // With no size, or with both flags off, the line is empty.
    EXPECT_EQ(DateSizeLine(day, std::nullopt, false, true), "");
    EXPECT_EQ(DateSizeLine(day, 1, false, false), "");
}

TEST(CoverSourceTest, FoldersAsTheScanListsThemShownByTheirNames) {
    QTemporaryDir dir;
    for (const char* folder : {"b", "A", ".hidden", "c/inner", "d%41 "}) QDir(dir.path()).mkpath(folder);
    // Only top-level folders are listed, sorted without regard to case, with hidden ones skipped
    // and names kept exactly, trailing space included; a missing folder gives no entries.
    EXPECT_EQ(CoverFolders(dir.path()), (std::vector<QString>{"A", "b", "c", "d%41 "}));
    EXPECT_TRUE(CoverFolders(dir.filePath("missing")).empty());
}

}  // namespace
}  // namespace velmora

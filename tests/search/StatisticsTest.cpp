/*
 * Checks the seven statistics rows of a collection: their labels and figures, how figures are
 * rounded, the folder count taken from the tree, and totals that exceed the header's 32-bit cap.
 * Trees here are built straight from records, with the header first at level 0.
 */
#include "core/CollectionHeader.h"
#include "core/DerivedValues.h"
#include "core/RecordCodec.h"
#include "search/Statistics.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Recomputes all rows on each call and returns the figure of one row.
QString Figure(const CollectionTree& tree, int row) { return CollectionStatistics(tree)[row].figure; }

CollectionTree WithHeader(const RecordNumberFields& numbers) {
    CollectionTree tree;
    tree.Append(0, BuildHeaderRecord(numbers));
    return tree;
}

TEST(StatisticsTest, ANewCollection) {
    CollectionTree tree;
    tree.Append(0, NewHeader(46000));
    const auto rows = CollectionStatistics(tree);
    const QStringList labels = {"Total size",   "Total duration", "Average bit rate", "Volume count",
                                "Folder count", "File count",     "Last change"};
    const QStringList figures = {
        "0 GB", "0 Hour(s)", "0 Kbps", "0 Volume(s)", "0 Folder(s)", "0 File(s)", FormatVolumeDate(46000)};
    // Rows come in a fixed order: size, duration, bit rate, volumes, folders, files, last change.
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(rows[row].label, labels[row]);
        EXPECT_EQ(rows[row].figure, figures[row]);
    }
}

TEST(StatisticsTest, FiguresAreRoundedHalvesToEvenInGeneralFormat) {
    const QString point = QLocale::system().decimalPoint();
    struct Case {
        RecordNumberFields header;
        int row;
        QString figure;
    };
    // The header fields used here are KiB, seconds, volumes and files. 1572864 KiB is 1.5 GB.
    // 131072 KiB is 0.125 GB and goes to 0.12, its even neighbour. A duration of -9000 s gives 2.5
    // hours, like 9000 s. 180 s is 0.05 h and rounds to 0. A negative duration gives a bit rate of
    // 0. 3072 × 8.192 / 192 ≈ 131.07 gives 131. 2147483646 × 8.192 ≈ 17592186028.
    const Case cases[] = {
        {{1572864, 0, 0, 0, 0, 0}, 0, "1" + point + "5 GB"},
        {{3145728, 0, 0, 0, 0, 0}, 0, "3 GB"},
        {{131072, 0, 0, 0, 0, 0}, 0, "0" + point + "12 GB"},  // 0.125: the even neighbour
        {{393216, 0, 0, 0, 0, 0}, 0, "0" + point + "38 GB"},  // 0.375
        {{0, 9000, 0, 0, 0, 0}, 1, "2" + point + "5 Hour(s)"},
        {{0, -9000, 0, 0, 0, 0}, 1, "2" + point + "5 Hour(s)"},
        {{0, 180, 0, 0, 0, 0}, 1, "0 Hour(s)"},                // 0.05
        {{0, 540, 0, 0, 0, 0}, 1, "0" + point + "2 Hour(s)"},  // 0.15
        {{3072, 192, 0, 0, 0, 0}, 2, "131 Kbps"},
        {{3072, -192, 0, 0, 0, 0}, 2, "0 Kbps"},
        {{2147483646, 1, 0, 0, 0, 0}, 2, "17592186028 Kbps"},  // just below the cap, see below
        {{0, 0, 3, 0, 0, 0}, 3, "3 Volume(s)"},
        {{0, 0, 0, 12, 0, 0}, 5, "12 File(s)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Figure(WithHeader(c.header), c.row), c.figure) << c.header[0] << " " << c.header[1];
    }
}

TEST(StatisticsTest, FoldersAreCountedFromTheTree) {
    CollectionTree tree;
    tree.Append(0, NewHeader(1));
    // Artist, Album and Other are the three folders; the volumes Flat and Nested and the files do
    // not count.
    tree.Append(1, "Flat");
    tree.Append(2, "a.mp3");
    tree.Append(1, "Nested");
    tree.Append(2, "Artist");
    tree.Append(3, "Album");
    tree.Append(4, "b.mp3");
    tree.Append(3, "c.mp3");
    tree.Append(2, "Other");
    tree.Append(3, "d.mp3");
    EXPECT_EQ(CountFolders(tree), 3);
    EXPECT_EQ(Figure(tree, 4), "3 Folder(s)");
}

TEST(StatisticsTest, TotalsAtTheHeadersCapAreSummedIn64Bits) {
    // A million files of 4.99 MB: the header holds 2147483647 KiB (2048 GB), the volumes the truth.
    CollectionTree tree;
    // The header holds the cap 2147483647 for both size and duration. Volume A gives its own
    // totals, while volume B, at the cap, is summed from its files.
    tree.Append(0, BuildHeaderRecord({2147483647, 2147483647, 3, 1000000, 46000, 0}));
    tree.Append(1, BuildVolumeRecord("A", {2147483000, 2000000000, 0, 500000, 1, 1}));
    tree.Append(2, BuildFileRecord("a.mp3", {1, 1, 0, 0, 0, 0}, {}));
    tree.Append(1, BuildVolumeRecord("B", {2147483647, 2147483647, 0, 500000, 1, 2}));  // capped: its files count
    tree.Append(2, BuildFileRecord("b.mp3", {2147483647, -2147483647, 0, 0, 0, 0}, {}));
    tree.Append(2, BuildFileRecord("c.mp3", {2147483647, 1000, 0, 0, 0, 0}, {}));
    tree.Append(1, BuildVolumeRecord("Empty", {}));  // left by a merge: no file
    const QString point = QLocale::system().decimalPoint();
    EXPECT_EQ(Figure(tree, 0), "6144 GB");  // 6442450941 KiB
    // 4147484647 s is A's 2000000000 plus B's files: 2147483647 with its sign dropped, and 1000.
    // Divided by 3600 that is about 1152079.07 hours.
    EXPECT_EQ(Figure(tree, 1), "1152079" + point + "1 Hour(s)");  // 4147484647 s
    // The file count comes from the header, which is below the cap.
    EXPECT_EQ(Figure(tree, 5), "1000000 File(s)");
}

}  // namespace
}  // namespace velmora

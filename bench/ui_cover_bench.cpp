// The CD cover window on a disc of 1 000 folders (made beside this program when missing): the
// layout and the preview's redraw, as after a drive change or the options dialog. The baseline,
// measured in the same run, is reading the disc's folder listing alone. Target: redraw < 100 ms.

#include "OneMountVolumes.h"
#include "SyntheticCollection.h"
#include "cover/CoverSource.h"
#include "cover/ui/CoverDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr int kRuns = 9;
constexpr int kFolders = 1000;

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString root = QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).path() + "/cover-bench-disc";
    for (int folder = 0; folder < kFolders; ++folder) {
        QDir().mkpath(root + QStringLiteral("/Album %1 - Artist Name").arg(folder, 4, 10, QLatin1Char('0')));
    }
    OneMountVolumes disc({root, "/dev/sr0", "iso9660"}, {"BENCH_DISC", 1234});
    CollectionTree tree;
    tree.Append(0, BuildHeaderRecord({}));
    Settings settings;
    settings.LastDrive = root;
    settings.Numeration = true;
    settings.AddSize = true;
    CoverDialog dialog(settings, disc, tree);
    dialog.show();
    QApplication::processEvents();

    std::vector<double> listings;
    std::vector<double> redraws;
    for (int run = 0; run < kRuns; ++run) {
        listings.push_back(Seconds([&] { static_cast<void>(CoverFolders(root)); }));
        redraws.push_back(Seconds([&] {
            dialog.Redraw();
            QApplication::processEvents();
        }));
    }
    std::printf("folder listing of %d folders   %.1f ms\n", kFolders, Median(listings) * 1000);
    std::printf("cover layout and preview redraw %.1f ms  (target < 100 ms; %zu lines drawn)\n",
                Median(redraws) * 1000, dialog.Page().texts.size());
    return 0;
}

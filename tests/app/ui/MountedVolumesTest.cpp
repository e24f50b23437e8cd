// The main window notices a catalogued drive when it comes back: a loop-mounted ext4 image holding
// two catalogued volumes (the drive and a folder of it) is unmounted and mounted again; the bar
// above the browser offers both within two seconds, Update updates one, Not now declines the
// other, and the browser shows the drive's state. With the setting to update without asking, the
// next time both are updated and nothing is offered, each after telling the collection's readers
// to stop. Needs root.
#include "app/Browser.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "app/MountedVolumeCommands.h"
#include "app/ViewTreeModel.h"
#include "core/Collection.h"
#include "core/RecordCodec.h"
#include "scan/ScanState.h"
#include "scan/ui/MountedVolumeBar.h"
#include "scan/ui/SourceDialog.h"
#include "support/LoopDisc.h"
#include "support/ModalAnswers.h"
#include "support/ScopedEnvironment.h"
#include "widgets/WaitWindow.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

using namespace velmora;
using test::WhenShown;

class MountedVolumesTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    test::ScopedEnvironment environment_;

    static QString Name(const CollectionTree& tree, Position volume) {
        return QString::fromStdString(std::string(RecordName(tree.Text(volume))));
    }

private slots:
    void initTestCase() {
        SetMinimumStepTime(std::chrono::milliseconds(0));
        QVERIFY(QDir().mkpath(dir_.filePath("home")));
        environment_.Set("HOME", QFile::encodeName(dir_.filePath("home")))
            .Set("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("home/.config")))
            .Set("XDG_CACHE_HOME", QFile::encodeName(dir_.filePath("home/.cache")));
    }

    void ADriveThatComesBackIsOfferedForUpdate() {
        const QString mountPoint = dir_.filePath("disc");
        MainWindow window(std::make_unique<QSettings>(dir_.filePath("settings.ini"), QSettings::IniFormat));
        window.StartUp();
        const MountedVolumeBar& bar = window.MountedBar();
        const CollectionTree& tree = window.CurrentCollection().Tree();
        {
            const test::LoopDisc disc(dir_, {mountPoint});
            if (!disc.Error().isEmpty()) QSKIP(qPrintable(disc.Error()));
            for (const QString& source : {mountPoint, mountPoint + "/Music"}) {
                window.AppSettings().LastAddDir = source;
                WhenShown<SourceDialog>([](SourceDialog& dialog) {
                    dialog.NameEdit().clear();
                    dialog.findChild<QDialogButtonBox*>()->buttons().first()->click();
                });
                window.Actions().Add1->trigger();
            }
            QCOMPARE(tree.ChildCount(0), 2);
            // Mounted when the volumes were added: shown, not offered.
            QVERIFY(!bar.isVisible());
            QVERIFY(window.CollectionBrowser().TreeModel().IndexOf(1).data(Qt::ToolTipRole).toString().endsWith(
                mountPoint));
        }
        const auto allOffline = [&window] {
            const std::vector<VolumeDrive>& drives = window.MountedVolumes().Drives();
            return std::all_of(drives.begin(), drives.end(),
                               [](const VolumeDrive& drive) { return drive.state == DriveState::kOffline; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(allOffline(), 2000);
        QCOMPARE(window.CollectionBrowser().TreeModel().IndexOf(1).data(Qt::ToolTipRole).toString(), "Offline");

        std::optional<test::LoopDisc> disc;
        disc.emplace(dir_, QStringList{mountPoint});
        QVERIFY2(disc->Error().isEmpty(), qPrintable(disc->Error()));
        QTRY_COMPARE_WITH_TIMEOUT(bar.OfferCount(), 2, 2000);
        QVERIFY(bar.isVisible());
        QStringList texts;
        for (const QLabel* label : bar.findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) texts << label->text();
        }
        texts.sort();
        const QString label = test::LoopDisc::kLabel;
        QCOMPARE(texts, QStringList({label + " is mounted at " + mountPoint,
                                     label + "\\Music is mounted at " + mountPoint}));

        // The offers in collection order: the drive, then its folder.
        const std::string before(tree.Text(tree.Child(0, 1)));
        bar.UpdateButton(0)->click();
        QCOMPARE(bar.OfferCount(), 1);
        QVERIFY(window.CurrentCollection().CollectionChanged());
        QCOMPARE(tree.ChildCount(0), 2);
        QCOMPARE(Name(tree, tree.Child(0, 0)), label);
        bar.NotNowButton(1)->click();
        QCOMPARE(bar.OfferCount(), 0);
        QVERIFY(!bar.isVisible());
        QCOMPARE(tree.Text(tree.Child(0, 1)), std::string_view(before));

        window.AppSettings().UpdateMounted = true;
        Collection& collection = window.CurrentCollection();
        QVERIFY(collection.Save(dir_.filePath("music.col"), false).ok);
        // No input comes before these updates: whoever reads the tree on another thread (the
        // search box) is told before each one changes it.
        std::vector<bool> changedWhenTold;
        collection.SetBeforeChange([&] { changedWhenTold.push_back(collection.CollectionChanged()); });
        disc.reset();
        QTRY_VERIFY_WITH_TIMEOUT(allOffline(), 2000);
        disc.emplace(dir_, QStringList{mountPoint});
        QVERIFY2(disc->Error().isEmpty(), qPrintable(disc->Error()));
        // Each update of the saved collection keeps what it saw: two volumes, two state files.
        const QDir kept(VolumeStoreFolder(kScanStateStore, dir_.filePath("music.col")));
        QTRY_COMPARE_WITH_TIMEOUT(kept.entryList(QDir::Files).size(), 2, 4000);
        QVERIFY(window.CurrentCollection().CollectionChanged());
        QCOMPARE(bar.OfferCount(), 0);
        QCOMPARE(tree.ChildCount(0), 2);
        QTRY_VERIFY_WITH_TIMEOUT(window.MountedVolumes().Drives().back().state == DriveState::kMounted, 2000);
        QCOMPARE(changedWhenTold, std::vector<bool>({false, true}));
        collection.SetBeforeChange({});
    }
};

QTEST_MAIN(MountedVolumesTest)
#include "MountedVolumesTest.moc"

/*
 * Drives the cover window offscreen against a fake volume table holding one mounted disc with two
 * visible folders, and a collection whose record shares that disc's serial. Each slot builds a
 * fresh Settings and dialog and waits for the disc to be read. It then works the zoom box and the
 * options, font and colour dialogs, checking both the laid-out page and what the dialog writes
 * back into Settings. Modal dialogs are answered through test::WhenShown, set up before the button
 * that opens them is clicked.
 */
#include "cover/ui/CoverDialog.h"
#include "cover/ui/CoverOptionsDialog.h"
#include "support/WindowTests.h"

#include "support/CollectionBuilder.h"
#include "support/FakeVolumeTable.h"
#include "support/ModalAnswers.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDialog>
#include <QFontInfo>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

class CoverDialogTest : public QObject {
    Q_OBJECT
private:
    // Owns the temporary tree the fake disc is mounted on, and lives as long as the test object.
    QTemporaryDir folder_;
    QString disc_;
    test::FakeVolumeTable volumes_;
    CollectionTree tree_ = test::HeaderOnlyTree();

    // Serves events until the dialog has read the disc in its drive.
    static bool DiscRead(const CoverDialog& dialog) {
        // qWaitFor keeps serving events until reading ends or its timeout passes, and returns
        // false on timeout.
        return QTest::qWaitFor([&] { return !dialog.IsReading(); });
    }

    // Gathers the page's texts in layout order: front lines, then inlay lines, then any date line.
    std::vector<QString> Texts(const CoverDialog& dialog) {
        std::vector<QString> texts;
        for (const CoverText& text : dialog.Page().texts) texts.push_back(text.text);
        return texts;
    }

private slots:
    void initTestCase() {
        disc_ = folder_.filePath("disc");
        // The hidden folder is created so the tests can see it left off the cover.
        for (const char* name : {"Beta", "alpha", ".hidden"}) QVERIFY(QDir(folder_.path()).mkpath("disc/" + QString(name)));
        // Serial 99 matches the collection record below, and the third DiskSpace number, 681574400
        // bytes, is what later shows as 650 Mb.
        volumes_.Add({disc_, "/dev/sr0", "iso9660"}, VolumeInformation{"DISC_01", 99}, DiskSpace{700 << 20, 0, 681574400});
        test::AppendVolume(tree_, "Rock Vol 1", {0, 0, 0, 0, 0, 99});
    }

    void ShowsTheDiscAndKeepsItsChoicesOnClose() {
        Settings settings;
        settings.AddSize = true;
        settings.Stretch = {300, 100};  // out of range: taken as 105
        // Zoom 99 is also out of range; the box falls back to index 4 of its seven entries.
        settings.LastZoom = 99;
        CoverDialog dialog(settings, volumes_, tree_);
        QVERIFY(DiscRead(dialog));
        dialog.SetToday(QDate(2026, 3, 7));
        QCOMPARE(dialog.DriveBox()->currentText(), disc_);  // the CD-ROM drive
        QCOMPARE(dialog.ZoomBox()->currentIndex(), 4);
        QCOMPARE(dialog.ZoomBox()->count(), 7);
        // 1205 stretched by the clamped 105 is 1265.25, so the front is 1265 wide.
        QCOMPARE(dialog.Page().front.width(), 1265);
        const std::vector<QString> texts = Texts(dialog);
        // The five texts are two folders on the front, the same two on the inlay, then the date
        // line with the size because AddSize is set. alpha sorts before Beta regardless of case,
        // and .hidden is left out.
        QCOMPARE(texts.size(), size_t(5));
        QCOMPARE(texts[0], QString("alpha"));
        QCOMPARE(texts[1], QString("Beta"));
        QVERIFY(texts[4].endsWith(",   650 Mb"));
        QCOMPARE(dialog.Page().labels.at(0).text, QString("Rock Vol 1"));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.Preview()->pageCount() == 1);
        dialog.ZoomBox()->setCurrentIndex(2);
        // Closing with reject still writes back the zoom, the drive and the default font name.
        dialog.reject();
        QCOMPARE(settings.LastZoom, 2);
        QCOMPARE(settings.LastDrive, disc_);
        QCOMPARE(settings.FontName, QString("Arial"));
    }

    void OptionsOkStoresAndRedrawsCancelDoesNot() {
        Settings settings;
        CoverDialog dialog(settings, volumes_, tree_);
        QVERIFY(DiscRead(dialog));
        test::WhenShown<CoverOptionsDialog>([](CoverOptionsDialog& options) {
            // The label text is editable only while the custom-label box is checked.
            QVERIFY(!options.LabelEdit()->isEnabled());
            options.LabelBox()->setChecked(true);
            QVERIFY(options.LabelEdit()->isEnabled());
            options.LabelEdit()->setText("Mine");
            options.NumerationBox()->setChecked(true);
            options.DateBox()->setChecked(false);
            // Four steps up from 100 give 104, so the front is 1253 wide. Numeration over two
            // folders gives one-digit prefixes, and with the date unchecked no date line follows.
            options.HorizontalBox()->stepBy(4);
            options.accept();
        });
        dialog.OptionsButton()->click();
        QCOMPARE(settings.Stretch[0], 104);
        QVERIFY(settings.CustomLabel);
        QCOMPARE(dialog.Page().front.width(), 1253);
        QCOMPARE(Texts(dialog), (std::vector<QString>{"1. alpha", "2. Beta", "1. alpha", "2. Beta"}));
        QCOMPARE(dialog.Page().labels.at(0).text, QString("Mine"));

        test::WhenShown<CoverOptionsDialog>([](CoverOptionsDialog& options) {
            // Rejecting discards even a change already made in the box.
            options.HorizontalBox()->stepBy(-9);
            options.reject();
        });
        dialog.OptionsButton()->click();
        QCOMPARE(settings.Stretch[0], 104);
    }

    void FontDialogStartsOnThePrintedFontAndApplyRedraws() {
        Settings settings;  // "Arial", which fontconfig substitutes
        CoverDialog dialog(settings, volumes_, tree_);
        QVERIFY(DiscRead(dialog));
        // QFontInfo gives the family actually resolved, so the comparison holds where the named
        // font is substituted.
        const QString printed = QFontInfo(dialog.CoverFont()).family();
        const int lineHeight = dialog.Page().texts.at(0).box.height();
        QString shown;
        test::WhenShown<QFontDialog>([&](QFontDialog& fonts) {
            shown = fonts.currentFont().family();
            QFont smaller = fonts.currentFont();
            smaller.setPointSize(18);
            fonts.setCurrentFont(smaller);
            // Apply redraws while the font dialog is still open, which is why the line height is
            // checked inside the handler.
            fonts.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply)->click();
            QCOMPARE(dialog.Page().texts.at(0).box.height() < lineHeight, true);
            fonts.reject();
        });
        dialog.FontButton()->click();
        QCOMPARE(shown, printed);
        // The applied size stays in Settings even though the font dialog was then rejected.
        QCOMPARE(settings.FontSize, 18);

        test::WhenShown<QFontDialog>([](QFontDialog& fonts) { fonts.accept(); });
        dialog.FontButton()->click();
        QCOMPARE(QFontInfo(dialog.CoverFont()).family(), printed);
    }

    // In a tall, narrow window Zoom to fit shrinks the page to the width; Zoom to height fills the
    // height and lets the page's width scroll.
    void ZoomToHeightFillsTheHeightAndScrollsAcross() {
        Settings settings;
        CoverDialog dialog(settings, volumes_, tree_);
        // Minimum width with a tall height makes the window narrower than the page's proportions.
        dialog.resize(dialog.minimumSizeHint().width(), 1600);  // narrower than the page's shape
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Index 4 is Zoom to fit and index 5 is Zoom to height; processEvents lets the preview
        // apply each one before its factor is read.
        dialog.ZoomBox()->setCurrentIndex(4);
        QApplication::processEvents();
        const double fit = dialog.Preview()->zoomFactor();
        dialog.ZoomBox()->setCurrentIndex(5);
        QApplication::processEvents();
        const double height = dialog.Preview()->zoomFactor();
        QVERIFY2(height > 1.3 * fit, qPrintable(QString("fit %1, height %2").arg(fit).arg(height)));
        const auto* view = dialog.Preview()->findChild<QGraphicsView*>();
        QVERIFY(view->horizontalScrollBar()->maximum() > 0);
        // A vertical range under a tenth of the viewport means the page's height fits.
        QVERIFY(view->verticalScrollBar()->maximum() < view->viewport()->height() / 10);  // the page fits the height
        dialog.resize(dialog.width(), 1200);  // a lower window: the page follows
        // QTRY_VERIFY retries because the preview re-zooms only after the resize has been handled.
        QTRY_VERIFY(dialog.Preview()->zoomFactor() < height);
    }

    // The colour button beside Font: the cover is drawn in the chosen colour, which is kept with
    // the cover settings (0x00BBGGRR).
    void TheFontColourIsChosenDrawnAndKept() {
        Settings settings;
        CoverDialog dialog(settings, volumes_, tree_);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Counts strongly red pixels in a grab of the preview; there are none before a colour is
        // chosen.
        const auto redPixels = [&] {
            const QImage image = dialog.Preview()->grab().toImage();
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    count += pixel.red() > 150 && pixel.green() < 100 && pixel.blue() < 100;
                }
            }
            return count;
        };
        QCOMPARE(redPixels(), 0);
        test::WhenShown<QColorDialog>([](QColorDialog& colors) {
            colors.setCurrentColor(Qt::red);
            colors.accept();
        });
        dialog.ColorButton()->click();
        QCOMPARE(dialog.CoverColor(), QColor(Qt::red));
        QTRY_VERIFY(redPixels() > 0);
        dialog.reject();
        // Red with no green or blue is stored as 0x0000FF.
        QCOMPARE(settings.FontColor, 0x0000FF);

        // A new dialog on the same Settings starts with the kept colour.
        CoverDialog again(settings, volumes_, tree_);
        QCOMPARE(again.CoverColor(), QColor(Qt::red));
    }
};

VELMORA_WINDOW_TEST(CoverDialogTest)
#include "CoverDialogTest.moc"

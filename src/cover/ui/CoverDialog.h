#pragma once

#include "core/CollectionTree.h"
#include "cover/CoverDocument.h"
#include "cover/CoverLayout.h"
#include "platform/BackgroundJob.h"
#include "platform/Settings.h"
#include "platform/Volumes.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QFont>
#include <QPrinter>

class QComboBox;
class QPrintPreviewWidget;
class QPushButton;

namespace velmora {

// The CD cover window: the disc in the chosen drive laid out as a front cover and an inlay,
// shown in a print preview at the chosen zoom, printed through the print dialog (which offers a
// PDF file when there is no printer) in the cover font and its colour. Reads the drive and the
// collection; writes only the cover settings, when it closes and after its options dialog's Ok.
// The disc is read off the window thread, when the window opens and when another drive is chosen;
// the preview follows.
class CoverDialog : public QDialog {
    Q_OBJECT
public:
    CoverDialog(Settings& settings, const VolumeTable& volumes, const CollectionTree& tree, QWidget* parent = nullptr);

    QComboBox* DriveBox() const { return drives_; }
    QComboBox* ZoomBox() const { return zoom_; }
    QPrintPreviewWidget* Preview() const { return preview_; }
    QPushButton* PrintButton() const { return print_; }
    QPushButton* FontButton() const { return font_; }
    QPushButton* ColorButton() const { return colorButton_; }
    QPushButton* OptionsButton() const { return options_; }
    QPrinter& Printer() { return printer_; }
    // The page as last drawn.
    const CoverPage& Page() const { return page_; }
    const QFont& CoverFont() const { return coverFont_; }
    const QColor& CoverColor() const { return color_; }

    // True while the disc in the chosen drive is read.
    bool IsReading() const { return reader_.IsRunning(); }
    // Lays the cover out again from the disc as read, the options and the font, and redraws the
    // preview.
    void Redraw();
    void SetCoverFont(const QFont& font);
    // Tests fix the date printed.
    void SetToday(const QDate& today);

    void done(int result) override;

signals:
    // The disc in the chosen drive has been read and the cover laid out.
    void DiscRead();

private:
    void ReadDisc();
    void ApplyZoom(int choice);
    void PaintPage(QPrinter* printer);
    void PrintCover();
    void ChooseFont();
    void ChooseColor();
    void ShowColor();
    void EditOptions();
    // Zoom to height: the page's height fills the preview, its width follows (and scrolls).
    void FitPageHeight();
    bool eventFilter(QObject* watched, QEvent* event) override;

    Settings& settings_;
    const VolumeTable& volumes_;
    const CollectionTree& tree_;
    QPrinter printer_;
    QComboBox* drives_;
    QComboBox* zoom_;
    QPrintPreviewWidget* preview_;
    QPushButton* print_;
    QPushButton* font_;
    QPushButton* colorButton_;
    QPushButton* options_;
    QFont coverFont_;
    QColor color_;
    QDate today_;
    BackgroundJob reader_;
    bool driveChosen_ = false;  // the drive box shows the default drive or the user's choice
    CoverDisc disc_;
    CoverPage page_;
};
using TForm12 = CoverDialog;

// Shows the cover window for the drive of the settings (LastDrive) or the default drive.
void ShowCoverDialog(Settings& settings, const VolumeTable& volumes, const CollectionTree& tree, QWidget* parent);

}  // namespace velmora

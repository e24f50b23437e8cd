/*
 * Runs the cover window. The constructor builds the printer, the preview and the controls, then
 * starts a background read that picks the drive and reads its disc. Redraw lays out page_ from the
 * options in the settings, the disc read so far, the collection, the date and the font, then asks
 * the preview to repaint. The preview's paint request comes back to PaintPage, which draws page_.
 * Printing goes through PaintPage as well. Choosing a drive starts another read. Zoom, drive, font
 * and colour are written back to the settings only in done.
 */
#include "cover/ui/CoverDialog.h"

#include "core/Messages.h"
#include "cover/CoverDocument.h"
#include "cover/paint/CoverPainter.h"
#include "cover/ui/CoverOptionsDialog.h"
#include "widgets/ButtonMnemonics.h"

#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <array>

namespace velmora {
namespace {

// These are the zoom factors for the first four entries of the zoom box. Entry 4 fits the page
// into the view, 5 fits its height and 6 fits its width. This order must match the items added in
// the constructor.
constexpr std::array<double, 4> kZoomFactors = {0.25, 0.5, 1.0, 2.0};
constexpr int kZoomToHeight = 5, kZoomToWidth = 6;

// The button is created without a parent and only gets one when it is added to a layout.
QPushButton* Button(Msg caption) { return new QPushButton(MessageText(caption)); }

}  // namespace

CoverDialog::CoverDialog(Settings& settings, const VolumeTable& volumes, const CollectionTree& tree, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      volumes_(volumes),
      tree_(tree),
      printer_(QPrinter::HighResolution),
      drives_(new QComboBox),
      zoom_(new QComboBox),
      print_(Button(Msg::Print)),
      font_(Button(Msg::Font)),
      colorButton_(Button(Msg::FontColour)),
      options_(Button(Msg::SearchOptions)),
      today_(QDate::currentDate()) {
    setWindowTitle(MessageText(Msg::CdCover));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // With a full page, the painter's origin is the paper's corner and not the printable area's
    // corner, which is what PaintCover assumes.
    printer_.setFullPage(true);
    printer_.setPageOrientation(QPageLayout::Portrait);
    printer_.setDocName(MessageText(Msg::CdCover));
    // The cover is always a single page.
    printer_.setFromTo(1, 1);
    preview_ = new QPrintPreviewWidget(&printer_);

    for (const Mount& drive : DriveList(volumes)) drives_->addItem(drive.mountPoint);
    zoom_->addItems({QStringLiteral("25 %"), QStringLiteral("50 %"), QStringLiteral("100 %"), QStringLiteral("200 %"),
                     MessageText(Msg::ZoomToFit), MessageText(Msg::ZoomToHeight), MessageText(Msg::ZoomToWidth)});
    // Restores the zoom that was in use when the window last closed.
    zoom_->setCurrentIndex(ClampedZoomChoice(settings.LastZoom));
    // Arial is used when no font name has been stored yet.
    coverFont_ = CoverFontFrom(settings.FontName.isEmpty() ? QStringLiteral("Arial") : settings.FontName,
                               settings.FontStyle);
    color_ = ColorFromStored(settings.FontColor);
    ShowColor();

    auto* close = Button(Msg::Close);
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(MessageText(Msg::CdRomDrive)));
    controls->addWidget(drives_, 1);
    controls->addWidget(new QLabel(MessageText(Msg::PageZoom)));
    controls->addWidget(zoom_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {print_, font_, colorButton_, options_}) buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(preview_, 1);
    layout->addLayout(buttons);
    resize(700, 800);

    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &CoverDialog::PaintPage);
    connect(drives_, &QComboBox::currentTextChanged, this, &CoverDialog::ReadDisc);
    connect(zoom_, &QComboBox::currentIndexChanged, this, &CoverDialog::ApplyZoom);
    connect(print_, &QPushButton::clicked, this, &CoverDialog::PrintCover);
    connect(font_, &QPushButton::clicked, this, &CoverDialog::ChooseFont);
    connect(colorButton_, &QPushButton::clicked, this, &CoverDialog::ChooseColor);
    preview_->installEventFilter(this);  // Zoom to height follows the preview's size
    connect(options_, &QPushButton::clicked, this, &CoverDialog::EditOptions);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The zoom is applied before the first layout. Until the background read ends, the page is
    // laid out from an empty disc.
    ApplyZoom(zoom_->currentIndex());
    Redraw();
    AddButtonMnemonics(*this);
    // Which drive, and what is in it: both wait for the drives.
    reader_.Start(
        [&volumes, stored = settings.LastDrive, fallback = QCoreApplication::applicationDirPath()](JobProgress&) {
            // This runs off the window thread. It captures the stored drive and the fallback
            // directory by value, and keeps only volumes by reference.
            const QString drive = DefaultCoverDrive(volumes, stored, fallback);
            return std::pair(drive, ReadCoverDisc(volumes, drive));
        },
        [this](std::pair<QString, CoverDisc> read) {
            // Without the blocker, setCurrentText would fire currentTextChanged and start
            // ReadDisc, which would read the same drive a second time.
            const QSignalBlocker quiet(drives_);
            // A drive that is not in the list, such as the application directory fallback, is
            // added so that it can be shown.
            if (drives_->findText(read.first) < 0) drives_->addItem(read.first);
            drives_->setCurrentText(read.first);
            // This marks the drive as settled, so that done stores it.
            driveChosen_ = true;
            disc_ = std::move(read.second);
            Redraw();
            emit DiscRead();
        });
}

// Called when the user picks another drive. The drive text is captured at the moment of the call.
void CoverDialog::ReadDisc() {
    driveChosen_ = true;
    reader_.Start([&volumes = volumes_, drive = drives_->currentText()](JobProgress&) { return ReadCoverDisc(volumes, drive); },
                  [this](CoverDisc disc) {
                      disc_ = std::move(disc);
                      Redraw();
                      emit DiscRead();
                  });
}

void CoverDialog::Redraw() {
    // The options are read from the settings every time, so anything the options dialog stored
    // takes effect on the next layout.
    const CoverOptions options = CoverOptionsFrom(settings_);
    const CoverContent content = CoverContentFor(options, disc_, tree_, today_);
    // The bounds come from the current paper, so a paper chosen in the print dialog changes the
    // layout.
    page_ = LayOutCover(CoverPageBounds(PaperWidth(printer_.pageLayout())),
                        CoverDimensionsFor(options.horizontalStretch, options.verticalStretch), content,
                        CoverFontMeasurer(coverFont_));
    // This makes the preview emit paintRequested, which ends in PaintPage.
    preview_->updatePreview();
}

void CoverDialog::SetCoverFont(const QFont& font) {
    coverFont_ = font;
    // The cover font's own size is never used for drawing, because CoverFontAt sets it per text.
    // Only the settings' size counts. A font sized in pixels has pointSize() of -1, and then the
    // stored size stays as it is. Either way the size is clamped to the allowed range.
    settings_.FontSize = std::clamp(font.pointSize() > 0 ? font.pointSize() : settings_.FontSize, kMinimumFontPoints,
                                    kMaximumFontPoints);
    Redraw();
}

void CoverDialog::SetToday(const QDate& today) {
    today_ = today;
    Redraw();
}

void CoverDialog::ApplyZoom(int choice) {
    // Entries 0 to 3 are fixed factors. Any other choice except 5 and 6, including -1 from an
    // empty box, fits the page into the view.
    if (choice >= 0 && choice < int(kZoomFactors.size())) {
        preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview_->setZoomFactor(kZoomFactors[std::size_t(choice)]);
    } else if (choice == kZoomToHeight) {
        FitPageHeight();
    } else {
        preview_->setZoomMode(choice == kZoomToWidth ? QPrintPreviewWidget::FitToWidth : QPrintPreviewWidget::FitInView);
    }
}

void CoverDialog::FitPageHeight() {
    // The height the page may take: the preview's view without its frame and without the
    // horizontal scroll bar that a page wider than the view brings.
    const auto* view = preview_->findChild<QGraphicsView*>();
    // A view frame is counted on both edges, so it is subtracted twice.
    const int frame = view ? 2 * view->frameWidth() : 0;
    const int height = (view ? view->height() : preview_->height()) - frame -
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, preview_);
    const double paperHeight = printer_.pageLayout().fullRectPixels(printer_.resolution()).height();
    // The height can be zero or less before the window is laid out. In that case the zoom is left
    // as it is.
    if (height <= 0 || paperHeight <= 0) return;
    // A zoom factor of 1 shows the page at its real size on the screen; the page's shadow needs a
    // few pixels more.
    constexpr double kShadowRoom = 0.97;
    preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    // The factor is the usable height over the paper's height on screen at factor 1, which is the
    // paper's height in inches times the screen dpi. For example, A4 is 11.69 inches, which is
    // about 1122 pixels at 96 dpi. A usable height of 800 pixels then gives a factor of 0.97 * 800
    // / 1122 ≈ 0.69.
    preview_->setZoomFactor(kShadowRoom * height * printer_.logicalDpiY() / (paperHeight * preview_->logicalDpiY()));
}

bool CoverDialog::eventFilter(QObject* watched, QEvent* event) {
    // The preview is refitted only while zoom-to-height is chosen. The event always passes on.
    if (watched == preview_ && event->type() == QEvent::Resize && zoom_->currentIndex() == kZoomToHeight) {
        FitPageHeight();
    }
    return QDialog::eventFilter(watched, event);
}

// This serves both the preview, whose printer argument is the preview's own device, and real
// printing with printer_. The painter ends the page when it goes out of scope.
void CoverDialog::PaintPage(QPrinter* printer) {
    QPainter painter(printer);
    PaintCover(painter, *printer, page_, coverFont_, color_);
}

void CoverDialog::PrintCover() {
    QPrintDialog dialog(&printer_, this);
    dialog.setWindowTitle(MessageText(Msg::Print));
    // Only page 1 can be chosen, to match the single page set on the printer.
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted) return;
    Redraw();  // the chosen paper may differ from the preview's
    PaintPage(&printer_);
}

void CoverDialog::ChooseFont() {
    QFont shown = coverFont_;
    // A stored name that fontconfig substitutes ("Arial") is not in the dialog's list: show the
    // family that is really printed, so that Ok without a change keeps the printed font.
    shown.setFamily(QFontInfo(coverFont_).family());
    // The dialog shows the size from the settings, because that size and not the font's own is the
    // one printed.
    shown.setPointSize(CoverOptionsFrom(settings_).fontPoints);
    QFontDialog dialog(shown, this);
    dialog.setWindowTitle(MessageText(Msg::Font));
    // The non-native dialog is needed so that its button box can be found and an Apply button
    // added to it.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        QPushButton* apply = buttons->addButton(QDialogButtonBox::Apply);
        // Apply takes the font without closing the dialog. The lambda holds the dialog by
        // reference, which holds because the button belongs to the dialog and dies with it.
        connect(apply, &QPushButton::clicked, this, [this, &dialog] { SetCoverFont(dialog.currentFont()); });
    }
    if (dialog.exec() == QDialog::Accepted) SetCoverFont(dialog.selectedFont());
}

void CoverDialog::ChooseColor() {
    const QColor chosen =
        QColorDialog::getColor(color_, this, MessageText(Msg::FontColour), QColorDialog::DontUseNativeDialog);
    // An invalid colour means the colour dialog was cancelled.
    if (!chosen.isValid()) return;
    color_ = chosen;
    ShowColor();
    // The colour does not change the layout, so the preview is repainted without a new layout.
    preview_->updatePreview();
}

void CoverDialog::ShowColor() {
    QPixmap swatch(16, 16);
    swatch.fill(color_);
    colorButton_->setIcon(swatch);
}

void CoverDialog::EditOptions() {
    CoverOptionsDialog dialog(settings_, this);
    dialog.exec();
    // This also runs after Cancel, when the settings are unchanged and the layout comes out the
    // same.
    Redraw();
}

// Close goes through reject, which also ends here, so the settings are stored whichever way the
// window closes.
void CoverDialog::done(int result) {
    settings_.LastZoom = zoom_->currentIndex();
    // Until a drive is settled, the box may show only a list entry that nobody chose, and that
    // must not replace the stored drive.
    if (driveChosen_) settings_.LastDrive = drives_->currentText();
    settings_.FontName = coverFont_.family();
    // The order is bold, italic, underline, strike-out, as CoverFontFrom reads it.
    settings_.FontStyle = {coverFont_.bold(), coverFont_.italic(), coverFont_.underline(), coverFont_.strikeOut()};
    settings_.FontColor = StoredColor(color_);
    QDialog::done(result);
}

// The window is modal, and everything is stored when it closes.
void ShowCoverDialog(Settings& settings, const VolumeTable& volumes, const CollectionTree& tree, QWidget* parent) {
    CoverDialog dialog(settings, volumes, tree, parent);
    dialog.exec();
}

}  // namespace velmora

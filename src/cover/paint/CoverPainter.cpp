/*
 * Lays a cover page out and draws it on paper, in page units of a tenth of a millimetre.
 * CoverFontAt turns a point size into a pixel size in those units. CoverFontMeasurer reports
 * heights and widths with that sized font, so the layout and the painting see the same sizes.
 * PaintCover scales the painter from the device's resolution, draws the cutting frame and then the
 * plain and rotated texts. The remaining helpers convert the stored font style and colour of the
 * settings.
 */
#include "cover/paint/CoverPainter.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace velmora {
namespace {

// Page units per point: 12 points become a pixel size of 16, which is 1.6 mm on the page.
constexpr double kUnitsPerPoint = 4.0 / 3.0;
// Tenths of a millimetre in an inch (25.4 mm).
constexpr double kUnitsPerInch = 254.0;

// Rounds up, but first drops a floating-point excess of up to 1e-9, so 12.0000000001 gives 12 and
// not 13.
int Ceiling(double value) { return int(std::ceil(value - 1e-9)); }

}  // namespace

// The size is a pixel size in page units, and it overrides any size the given font has. Zero or
// negative points still give a pixel size of 1. Hinting is off so that measured and printed widths
// agree at any resolution.
QFont CoverFontAt(const QFont& coverFont, int points) {
    QFont font = coverFont;
    font.setPixelSize(std::max(1, int(std::lround(points * kUnitsPerPoint))));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The nominal height is the pixel size itself. TextHeight instead gives the line height from the
// font metrics, which also counts ascent, descent and leading.
int CoverFontMeasurer::FontHeight(int points) const { return CoverFontAt(font_, points).pixelSize(); }

int CoverFontMeasurer::TextHeight(int points) const {
    return Ceiling(QFontMetricsF(CoverFontAt(font_, points)).height());
}

int CoverFontMeasurer::TextWidth(const QString& text, int points) const {
    return Ceiling(QFontMetricsF(CoverFontAt(font_, points)).horizontalAdvance(text));
}

// The paper size in millimetres times ten. A4 gives 210 * 10 = 2100 units.
int PaperWidth(const QPageLayout& layout) {
    return int(std::lround(layout.pageSize().size(QPageSize::Millimeter).width() * 10));
}

void PaintCover(QPainter& painter, const QPagedPaintDevice& device, const CoverPage& page, const QFont& coverFont,
                const QColor& color) {
    painter.save();
    // Device pixels per page unit. At 1200 dpi one tenth of a millimetre is 1200 / 254 ≈ 4.72
    // pixels.
    const double scale = device.logicalDpiX() / kUnitsPerInch;
    painter.scale(scale, device.logicalDpiY() / kUnitsPerInch);
    QPen pen(Qt::black);
    pen.setWidthF(2);  // 0.2 mm
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The frame is drawn first, and then the texts go over it in the text colour.
    painter.drawRect(page.front);
    painter.drawRect(page.inlay);
    painter.drawLine(page.leftSpine);
    painter.drawLine(page.rightSpine);

    painter.setPen(color);
    for (const CoverText& text : page.texts) {
        painter.save();
        painter.setFont(CoverFontAt(coverFont, text.points));
        // The clip keeps a text that is wider than its box from spilling past it.
        painter.setClipRect(text.box);
        painter.drawText(text.box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text.text);
        painter.restore();
    }
    for (const CoverRotatedText& label : page.labels) {
        const QFont font = CoverFontAt(coverFont, label.points);
        painter.save();
        painter.setFont(font);
        painter.translate(label.origin);
        // The minus sign makes a positive angle turn the text counter-clockwise, because Qt's
        // positive rotation is clockwise on the page.
        painter.rotate(-label.angle);
        // The text's baseline is placed one ascent below the origin, so the origin marks the top
        // of the rotated text and not its baseline.
        painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), label.text);
        painter.restore();
    }
    // This undoes the scale and pen set above, so the caller gets its painter back unchanged.
    painter.restore();
}

// The style flags are bold, italic, underline and strike-out, in that order, which is the order in
// which CoverDialog::done writes them.
QFont CoverFontFrom(const QString& name, const std::array<bool, 4>& style) {
    QFont font(name);
    font.setBold(style[0]);
    font.setItalic(style[1]);
    font.setUnderline(style[2]);
    font.setStrikeOut(style[3]);
    return font;
}

QColor ColorFromStored(int stored) {
    const auto value = std::uint32_t(stored);
    // The red byte is the lowest. For example 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// This is the inverse of ColorFromStored. Alpha is dropped.
int StoredColor(const QColor& color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

}  // namespace velmora

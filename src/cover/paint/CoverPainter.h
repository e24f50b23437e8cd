#pragma once

// Draws a cover page with Qt Gui onto a printer, a PDF writer or a preview, in tenths of a
// millimetre from the paper's top left corner.
//
// Point sizes of the cover font map onto the page as 4/3 of a unit (0.1 mm) per point, as if the
// page were a 96-dpi screen measured in tenths of a millimetre: the 28-point spine label is then
// 3.7 mm high and its line fits the 7 mm spine, and the 36-point folder lines are 5.8 mm apart.

#include "cover/CoverLayout.h"

#include <QColor>
#include <QFont>

#include <array>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;

namespace velmora {

// The cover font at a point size, sized in page units.
QFont CoverFontAt(const QFont& coverFont, int points);

class CoverFontMeasurer final : public CoverTextMeasurer {
public:
    explicit CoverFontMeasurer(QFont coverFont) : font_(std::move(coverFont)) {}
    int FontHeight(int points) const override;
    int TextHeight(int points) const override;
    int TextWidth(const QString& text, int points) const override;

private:
    QFont font_;
};

// The paper's width in page units, in portrait orientation.
int PaperWidth(const QPageLayout& layout);

// Draws the page with the painter's origin at the paper's top left corner and scale given by
// the device's resolution.
void PaintCover(QPainter& painter, const QPagedPaintDevice& device, const CoverPage& page, const QFont& coverFont,
                const QColor& color);

// The cover font of the settings: name, style flags; the size comes with each text.
QFont CoverFontFrom(const QString& name, const std::array<bool, 4>& style);
// A stored colour (0x00BBGGRR) as a colour.
QColor ColorFromStored(int stored);
int StoredColor(const QColor& color);

}  // namespace velmora

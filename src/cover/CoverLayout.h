#pragma once

// The page of a CD cover in tenths of a millimetre: the front cover with the disc's folders, and
// below it the inlay with its two spines, the folders again, an optional date and size line and
// the label written along both spines. The layout is pure arithmetic over the page bounds and a
// text measurer; a painter draws the result.

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

namespace velmora {

inline constexpr int kMinimumStretch = 95;
inline constexpr int kMaximumStretch = 105;
inline constexpr int kDateLinePoints = 18;
inline constexpr int kLabelPoints = 28;
inline constexpr int kSmallLabelPoints = 26;

// Every length scaled by the horizontal or vertical stretch (percent, clamped to 95..105).
struct CoverDimensions {
    int frontWidth, frontHeight, inlayWidth, inlayHeight, spineWidth, marginX, marginY;
};
CoverDimensions CoverDimensionsFor(int horizontalPercent, int verticalPercent);

// The printable part of the page: the paper less the margins (left 60, top 180, right 60).
struct PageBounds {
    int left, top, right;
};

// Sizes of texts in the cover font at a point size, in tenths of a millimetre.
class CoverTextMeasurer {
public:
    virtual ~CoverTextMeasurer() = default;
    // The font's height as set (its em size), and the height and width of a line of text.
    virtual int FontHeight(int points) const = 0;
    virtual int TextHeight(int points) const = 0;
    virtual int TextWidth(const QString& text, int points) const = 0;
};

struct CoverContent {
    std::vector<QString> folders;
    bool numeration = false;
    QString dateSizeLine;  // empty: none
    QString label;         // empty: none
    int fontPoints = 36;
};

struct CoverText {
    QRect box;  // the text starts at the box's top left and is clipped to it
    QString text;
    int points;
};

// Written from origin along the direction of angle (90: upwards, 270: downwards); the line's top
// lies on the origin's side away from which the text's glyphs hang.
struct CoverRotatedText {
    QPoint origin;
    int angle;
    QString text;
    int points;
};

struct CoverPage {
    QRect front;
    QRect inlay;
    QLine leftSpine;
    QLine rightSpine;
    std::vector<CoverText> texts;  // front lines, inlay lines, then the date and size line
    std::vector<CoverRotatedText> labels;
    int frontLines = 0;
    int inlayLines = 0;
};

// "n. " for folder n (from 1) with numbering on, two digits when there are 10 or more folders;
// empty otherwise.
QString FolderPrefix(int number, int folderCount, bool numeration);

CoverPage LayOutCover(const PageBounds& page, const CoverDimensions& size, const CoverContent& content,
                      const CoverTextMeasurer& measure);

}  // namespace velmora

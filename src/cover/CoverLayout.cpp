/*
 * Turns page bounds, stretched dimensions and content into a CoverPage without drawing anything.
 * The front sits at the top of the bounds and the inlay directly below it, both centred
 * horizontally, and every text size comes from the CoverTextMeasurer. Front and inlay each list
 * the folders from the first one, so what fits on one has no effect on the other. The label is
 * shortened grapheme by grapheme until it fits along a spine.
 */
#include "cover/CoverLayout.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace velmora {
namespace {

// Rounds half up: 105 % of 70 is 73.5, and (7350 + 50) / 100 gives 74.
int Scaled(int percent, int length) { return (percent * length + 50) / 100; }

// Writes the folders as lines from top down inside [left, right] while each line ends above
// limit; the number of lines written.
int WriteFolderLines(const CoverContent& content, const CoverTextMeasurer& measure, int left, int right, int top,
                     int limit, std::vector<CoverText>& texts) {
    // Each line is a quarter of the font height plus one text height tall, and is written only if
    // its bottom stays at or above limit. With top 100, limit 400 and step 70, four lines are
    // written (the last ends at 380), since a fifth would end at 450.
    const int step = measure.FontHeight(content.fontPoints) / 4 + measure.TextHeight(content.fontPoints);
    const int count = int(content.folders.size());
    int lines = 0;
    for (int y = top; lines < count; ++lines) {
        const int bottom = y + step;
        if (bottom > limit) break;
        // normalized keeps the box valid when the margins leave right to the left of left.
        // Numbering counts against all folders, even those that do not fit.
        texts.push_back({QRect(QPoint(left, y), QPoint(right, bottom)).normalized(),
                         FolderPrefix(lines + 1, count, content.numeration) + content.folders[std::size_t(lines)],
                         content.fontPoints});
        y = bottom;
    }
    return lines;
}

// The text without its last character (a whole grapheme, never half of one).
QString WithoutLastCharacter(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    // With no earlier boundary the result is -1, which is clamped to 0 and gives an empty text.
    const qsizetype previous = finder.toPreviousBoundary();
    return text.left(std::max<qsizetype>(previous, 0));
}

}  // namespace

CoverDimensions CoverDimensionsFor(int horizontalPercent, int verticalPercent) {
    const int h = std::clamp(horizontalPercent, kMinimumStretch, kMaximumStretch);
    const int v = std::clamp(verticalPercent, kMinimumStretch, kMaximumStretch);
    // Horizontal lengths use h and vertical ones use v; at 100 % each base number comes back
    // unchanged.
    return {Scaled(h, 1205), Scaled(v, 1255), Scaled(h, 1515), Scaled(v, 1225), Scaled(h, 70), Scaled(h, 50),
            Scaled(v, 50)};
}

QString FolderPrefix(int number, int folderCount, bool numeration) {
    if (!numeration) return {};
    const QString digits = QString::number(number);
    // With 12 folders, folder 3 gets "03. " and folder 11 gets "11. "; with 9 folders, folder 3
    // gets "3. ".
    return (folderCount >= 10 && number < 10 ? QStringLiteral("0") : QString()) + digits + QStringLiteral(". ");
}

CoverPage LayOutCover(const PageBounds& page, const CoverDimensions& size, const CoverContent& content,
                      const CoverTextMeasurer& measure) {
    CoverPage cover;
    const int L = page.left, T = page.top, R = page.right;
    // fx is the front's offset from L that centres it, and X0 is the inlay's left edge centred the
    // same way. The spines lie spineWidth inside each side of the inlay.
    const int fx = (R - L - size.frontWidth) / 2;
    const int X0 = L + (R - L - size.inlayWidth) / 2;
    const int inlayTop = T + size.frontHeight;
    const int inlayBottom = inlayTop + size.inlayHeight;
    cover.front = QRect(L + fx, T, size.frontWidth, size.frontHeight);
    cover.inlay = QRect(X0, inlayTop, size.inlayWidth, size.inlayHeight);
    cover.leftSpine = QLine(X0 + size.spineWidth, inlayTop, X0 + size.spineWidth, inlayBottom);
    cover.rightSpine = QLine(X0 + size.inlayWidth - size.spineWidth, inlayTop, X0 + size.inlayWidth - size.spineWidth,
                             inlayBottom);

    // Front lines must end a quarter margin above the inlay's top. Inlay lines run between the
    // spines and end a quarter margin above the inlay's bottom.
    cover.frontLines = WriteFolderLines(content, measure, L + fx + size.marginX, L + fx + size.frontWidth - size.marginX,
                                        T + size.marginY, inlayTop - size.marginY / 4, cover.texts);
    cover.inlayLines = WriteFolderLines(content, measure, X0 + size.spineWidth + size.marginX,
                                        X0 + size.inlayWidth - size.spineWidth - size.marginX, inlayTop + size.marginY,
                                        inlayBottom - size.marginY / 4, cover.texts);

    if (!content.dateSizeLine.isEmpty()) {
        const int width = measure.TextWidth(content.dateSizeLine, kDateLinePoints);
        const int height = measure.TextHeight(kDateLinePoints);
        // The line is centred on the inlay, and its box is cut to the inlay's edges when the text
        // is wider. The box ends just above the inlay's bottom, its top lying half of (height +
        // marginY) above it.
        const int left = std::max(X0 + (size.inlayWidth - width) / 2, X0);
        const int right = std::min(left + width, X0 + size.inlayWidth);
        cover.texts.push_back({QRect(QPoint(left, inlayBottom - (height + size.marginY) / 2),
                                     QPoint(right, inlayBottom - 1)),
                               content.dateSizeLine, kDateLinePoints});
    }

    if (!content.label.isEmpty()) {
        // The larger label size is used only when its text height is below the spine width;
        // otherwise the smaller size is used without a check.
        const int points = measure.TextHeight(kLabelPoints) < size.spineWidth ? kLabelPoints : kSmallLabelPoints;
        QString label = content.label;
        // The length available along a spine is the inlay height less marginX at each end.
        while (!label.isEmpty() && measure.TextWidth(label, points) > size.inlayHeight - 2 * size.marginX) {
            label = WithoutLastCharacter(label);
        }
        // inset centres the text height across the width of the spine.
        const int inset = (size.spineWidth - measure.TextHeight(points)) / 2;
        if (!label.isEmpty()) {
            // The left spine reads upwards from near the inlay's bottom, and the right spine reads
            // downwards from near its top. A label cut down to nothing yields no labels.
            cover.labels.push_back({QPoint(X0 + inset, inlayBottom - size.marginX), 90, label, points});
            cover.labels.push_back({QPoint(X0 + size.inlayWidth - inset, inlayTop + size.marginX), 270, label, points});
        }
    }
    return cover;
}

}  // namespace velmora

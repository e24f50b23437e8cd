#pragma once

// The order of the file list's rows: folders before files; by the caption in the user's locale,
// case ignored, when the sort column is the first column; else by the shown texts, case ignored,
// character by character, shorter texts first for the Size and Bit rate kinds. A descending
// order reverses every comparison, the folders-first rule included.

#include "platform/LocaleTextOrder.h"

#include <QString>

#include <vector>

namespace velmora {

class ListOrder {
  public:
    struct Key {
        bool folder;
        LocaleTextOrder::Key text;  // other columns: the text case folded, whatever the locale
        qsizetype length;           // of the shown text
    };

    // kind: the sort column's kind; firstColumn: the sort column is the first visible column.
    ListOrder(int kind, bool firstColumn, bool descending);

    // The key of a row: computed once per row, so a sort compares prepared keys only.
    Key MakeKey(bool folder, const QString& shownText) const;

    // The row order for these keys: a stable sort of the indices 0..n-1.
    std::vector<int> Sorted(const std::vector<Key>& keys) const;

  private:
    int CompareTexts(const Key& a, const Key& b) const;

    const LocaleTextOrder& textOrder_;
    bool firstColumn_;
    bool lengthFirst_;
    bool descending_;
};

}  // namespace velmora

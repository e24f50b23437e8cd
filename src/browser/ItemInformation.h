#pragma once

// The rows of the file and folder information dialogs.

#include "core/CollectionTree.h"
#include "core/MessageIds.h"

#include <QString>

#include <array>
#include <string_view>

namespace velmora {

struct InformationRow {
    Msg labelMessage;
    QString text;
    bool enabled;
};

// Title, Artist, Album, Track, Year and Comment of a file record; an empty one shows message 138
// "Not present", disabled.
std::array<InformationRow, 6> FileInformationRows(std::string_view record);

// Artist, Album, Year, Comment, Sample rate, Channel mode and Type that the files below a volume
// or folder share: the first file's value, or message 216 "Various" (disabled) as soon as any
// file differs from it (tags compared with the letters A to Z folded). An empty tag row shows
// "Not present", disabled.
std::array<InformationRow, 7> FolderInformationRows(const CollectionTree& tree, Position folder);

}  // namespace velmora

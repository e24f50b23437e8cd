#pragma once

#include "widgets/FolderTree.h"

#include <QSignalSpy>

namespace velmora::test {

// Selects a folder in the tree and serves events until the tree has listed the way to it: the
// node it selected, invalid when none (or after ten seconds).
inline QModelIndex SelectAndWait(FolderTree& tree, const QByteArray& path) {
    QSignalSpy selected(&tree, &FolderTree::PathSelected);
    tree.SelectPath(path);
    if (!selected.wait(10000)) return {};
    return selected.front().front().value<QModelIndex>();
}

}  // namespace velmora::test

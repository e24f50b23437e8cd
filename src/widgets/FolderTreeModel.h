#pragma once

// The desktop's folder namespace as a tree model: the desktop folder at the top, below it the
// computer with one node per drive ("label (mount point)") and the desktop's own folders, and
// optionally the network (the mounted network shares) and the trash. Folders are listed when a
// node is first expanded, hidden ones included, as background jobs: the window thread never
// waits for a disk or a drive, and a listing that never comes back (a hung network mount) is
// abandoned with the model. The volume table must outlive the listings (the system's does). While active, the model follows the disk: listed
// folders are watched (until their nodes go), and the mount table is watched for media mounted
// and unmounted. Paths are the file system's bytes, so folders whose names are not UTF-8 can be
// picked too.

#include "platform/BackgroundJob.h"
#include "platform/Volumes.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QFileSystemWatcher>
#include <QFlags>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QSocketNotifier;

namespace velmora {

enum class FolderNodeKind { Folder = 0, Network = 1, RecycleBin = 2, Computer = 3, Desktop = 4 };

enum class DisplayMode { dmAsis, dmUppercase, dmLowercase };

enum FolderOption { foNetworkNeighborhood = 0x1, foRecycleBin = 0x2, foVirtualFirst = 0x4 };
Q_DECLARE_FLAGS(FolderOptions, FolderOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(FolderOptions)

// The caption of a name: as it is, or with the letters A to Z in upper or lower case.
QString DisplayedCaption(const QString& name, DisplayMode mode);
// The sort rule of listed folders: the special nodes (network, trash, computer) first, the
// others by caption, letters A to Z compared without case.
bool FolderNodeBefore(FolderNodeKind a, const QString& captionA, FolderNodeKind b, const QString& captionB);
// The caption of a drive node.
QString DriveCaption(const QString& label, const QString& mountPoint);

// Where the namespace's special folders are.
struct FolderPlaces {
    QString desktop;     // the desktop folder, else the home folder
    QString mountTable;  // watched for mounts: /proc/self/mountinfo
};
FolderPlaces SystemFolderPlaces();

// The error of an activation whose change notification could not be registered.
inline constexpr char kNotificationError[] = "Could not register change notification";

class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    FolderTreeModel(const VolumeTable& volumes, FolderPlaces places, QObject* parent = nullptr);
    ~FolderTreeModel() override;

    bool IsActive() const { return root_ != nullptr; }
    // Activating builds the tree and registers change notification; false, with the model left
    // inactive, when that cannot be registered. Deactivating stops the notification and removes
    // every node.
    bool SetActive(bool active);
    FolderOptions Options() const { return options_; }
    void SetOptions(FolderOptions options);
    DisplayMode Mode() const { return mode_; }
    void SetDisplayMode(DisplayMode mode);

    FolderNodeKind Kind(const QModelIndex& index) const;
    // The folder of a node: empty for the computer, the network and the trash.
    QByteArray NodePath(const QModelIndex& index) const;
    // Depth in the tree: the desktop 0, the computer 1, the drives 2.
    int Level(const QModelIndex& index) const;
    bool IsListed(const QModelIndex& index) const;

    // The node of a folder among the nodes there are: the desktop's when the path lies below the
    // desktop folder, else the drive's of the longest mount point, then one component at a time.
    // Invalid when a component is not found.
    QModelIndex FindListed(const QByteArray& path);
    // The same, once the folders on the way that are not listed yet have been listed off the
    // window thread: found(node, gone) gets the deepest node found (invalid when not even the
    // drive is) and whether that node's folder is gone. Not called when the model is
    // deactivated first.
    void FindPath(const QByteArray& path, std::function<void(const QModelIndex& node, bool gone)> found);
    // A drive's node after a medium change, once its label has been read: renamed, emptied and
    // collapsed when its caption changed or `force` is set.
    void RefreshDrive(const QByteArray& mountPoint, bool force);
    // The refresh a double-click asks for: a drive or special node is listed afresh on its next
    // expansion; a folder that is gone refreshes its drive.
    void RefreshStale(const QModelIndex& index);
    // True while listings or probes are under way.
    bool IsGathering() const { return gathering_ > 0; }

    // The paths watched for changes (listed folders).
    QStringList WatchedFolders() const { return watcher_ ? watcher_->directories() : QStringList(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    // A node that views should show collapsed: its contents were dropped.
    void collapse(const QModelIndex& index);

private:
    struct Node;
    struct Child;
    struct Children;
    struct Way;

    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const Node* node) const;
    std::unique_ptr<Node> MakeNode(Node* parent, FolderNodeKind kind, const QByteArray& path, const QString& name) const;
    std::unique_ptr<Node> MakeChild(Node* parent, const Child& entry) const;
    void Build();
    void ApplyOptions();
    // The children of a node: the drives (the computer), the network shares, or the subfolders in
    // the sort order. It reads the disk and the drives' labels: it runs off the window thread.
    static Children ListChildren(FolderNodeKind kind, const QByteArray& path, const VolumeTable& volumes);
    // Lists a node's children off the window thread; they are put in when the listing is back.
    void RequestListing(Node* node);
    // The listings on the way to a folder that FindPath needs; runs off the window thread.
    static Way ListWay(const QByteArray& target, const QByteArray& desktop, const VolumeTable& volumes);
    // Goes down to the deepest node of target, putting in the way's listings of nodes not listed
    // yet; without a way, a component not found gives none.
    Node* Descend(const QByteArray& target, const Way* way);
    // Runs work off the window thread; done(result) follows on it while the model is activated
    // as it was.
    template <class Work, class Done>
    void Gather(Work work, Done done);
    void ApplyDriveCaption(const QByteArray& mountPoint, const QString& caption, bool force);
    void ApplyListing(Node* node, const Children& listing);
    void UpdateFolders(Node* node, const std::vector<Child>& entries);
    void UpdateDrives(Node* parent, const std::vector<Child>& entries);
    void Insert(Node* parent, std::unique_ptr<Node> child, int row);
    // Every removal of a node: its listing under way is dropped, its folders are no longer watched.
    void RemoveRow(Node* parent, int row);
    void Forget(Node* node);
    void Unlist(Node* node);
    void Watch(const Node* node);
    void Unwatch(const Node* node);
    int SortedRow(const Node* parent, const Node* child) const;
    void FolderChanged(const QString& path);
    void MountsChanged();
    Node* ChildWithKind(Node* parent, FolderNodeKind kind) const;

    const VolumeTable& volumes_;
    const FolderPlaces places_;
    FolderOptions options_;
    DisplayMode mode_ = DisplayMode::dmAsis;
    std::unique_ptr<Node> root_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::unique_ptr<QSocketNotifier> mountNotifier_;
    int mountTable_ = -1;
    QHash<QByteArray, int> watchCounts_;  // a folder may be listed at two places (desktop and drive)
    std::unordered_map<quint64, Node*> pending_;  // listings under way, by ticket
    quint64 lastTicket_ = 0;
    quint64 activation_ = 0;  // counts activations: work of an earlier one is dropped
    int gathering_ = 0;
};

}  // namespace velmora

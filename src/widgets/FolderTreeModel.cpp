/*
 * Runs the tree model of a desktop root with computer, network and trash nodes and the folders
 * below them. Nodes are owned by their parents and carry their own row; listings run in background
 * jobs through Gather, each tied to a ticket in pending_, so that an answer for a removed node or
 * for a superseded listing is dropped, and to activation_, so that answers from before a
 * deactivation are dropped too. Listed folder nodes are watched per path with a counted
 * QFileSystemWatcher entry, and the mount table is watched through a socket notifier; either one
 * triggers a relisting that the Update functions merge into the existing children. FindPath lists
 * the way to a path off the window thread and then descends the tree, applying those listings to
 * nodes not yet listed.
 */
#include "widgets/FolderTreeModel.h"

#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/VolumeIdentity.h"
#include "platform/files/FileLocation.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

// Only ASCII letters change case, unlike QString::toUpper; e.g. "Café" upper-cased gives "CAFé".
QString AsciiCased(const QString& text, bool upper) {
    QString cased = text;
    for (QChar& c : cased) {
        if (upper && c >= u'a' && c <= u'z') c = QChar(c.unicode() - 'a' + 'A');
        if (!upper && c >= u'A' && c <= u'Z') c = QChar(c.unicode() - 'A' + 'a');
    }
    return cased;
}

// Computer, network and trash: nodes with no folder path of their own, which sort before folders.
bool IsSpecial(FolderNodeKind kind) {
    return kind == FolderNodeKind::Network || kind == FolderNodeKind::RecycleBin || kind == FolderNodeKind::Computer;
}

// Whether a directory entry is a folder; links to folders count, as the file manager shows them.
bool IsFolderEntry(int folder, const dirent* entry) {
    // Links and entries whose type readdir leaves unknown are checked with fstatat, which follows
    // links.
    if (entry->d_type == DT_DIR) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat status;
    return ::fstatat(folder, entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

// Nodes whose children are folders on disk, listed in the sort order and watched.
bool Sorted(FolderNodeKind kind) { return kind == FolderNodeKind::Folder || kind == FolderNodeKind::Desktop; }

// True only for "." and ".."; ".hidden" and "..x" are kept.
bool IsDotOrDotDot(const char* name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

// Calls found(name) for each subfolder, hidden ones included, until it returns false. False when
// the folder cannot be read.
template <typename Found>
bool ForEachSubfolder(const QByteArray& path, Found found) {
    // Returns true even when found stops the walk early.
    DIR* folder = ::opendir(path.constData());
    if (!folder) return false;
    while (const dirent* entry = ::readdir(folder)) {
        if (IsDotOrDotDot(entry->d_name) || !IsFolderEntry(::dirfd(folder), entry)) continue;
        if (!found(QByteArray(entry->d_name))) break;
    }
    ::closedir(folder);
    return true;
}

bool HasSubfolders(const QByteArray& path) {
    bool any = false;
    // The callback sets any and returns false, ending the walk at the first subfolder; an
    // unreadable folder reports none.
    ForEachSubfolder(path, [&](const QByteArray&) { return !(any = true); });
    return any;
}

bool IsFolder(const QByteArray& path) {
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Worked: "/a/bc" is not below "/a/b" but "/a/b/c" is; a folder ending in "/", such as "/", is
// used as the prefix as it is, so every absolute path is below "/".
bool IsBelow(const QByteArray& path, const QByteArray& folder) {
    return path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

// The absolute path without empty, "." and ".." components and without a "/" at the end.
QByteArray CleanPath(const QByteArray& path) {
    // Worked: "/a/./b//../c/" gives "/a/c"; ".." at the top is dropped, so "/../x" gives "/x"; an
    // empty path gives "/".
    QList<QByteArray> components;
    for (const QByteArray& component : path.split('/')) {
        if (component.isEmpty() || component == ".") continue;
        if (component == "..") {
            if (!components.isEmpty()) components.removeLast();
            continue;
        }
        components.append(component);
    }
    return '/' + components.join('/');
}

// The watcher takes paths as text: a path whose bytes text cannot carry is not watched.
std::optional<QString> WatchablePath(const QByteArray& path) {
    // Bytes that do not decode cleanly come back different when encoded again, and the path is
    // then left unwatched.
    const QString text = QFile::decodeName(path);
    if (QFile::encodeName(text) != path) return std::nullopt;
    return text;
}

}  // namespace

// dmAsis leaves the name unchanged.
QString DisplayedCaption(const QString& name, DisplayMode mode) {
    switch (mode) {
        case DisplayMode::dmUppercase: return AsciiCased(name, true);
        case DisplayMode::dmLowercase: return AsciiCased(name, false);
        case DisplayMode::dmAsis: break;
    }
    return name;
}

// Special nodes come first; inside each group captions are compared after ASCII lower-casing, so
// "apple" comes before "Banana".
bool FolderNodeBefore(FolderNodeKind a, const QString& captionA, FolderNodeKind b, const QString& captionB) {
    if (IsSpecial(a) != IsSpecial(b)) return IsSpecial(a);
    return AsciiCased(captionA, false) < AsciiCased(captionB, false);
}

// E.g. label "DATA" at "/mnt/d" gives "DATA (/mnt/d)".
QString DriveCaption(const QString& label, const QString& mountPoint) { return label + " (" + mountPoint + u')'; }

// Without a desktop folder the home folder is the root; the mount table is the process's own
// mountinfo.
FolderPlaces SystemFolderPlaces() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return {QFileInfo(desktop).isDir() ? desktop : HomeFolder(), QStringLiteral("/proc/self/mountinfo")};
}

// parent does not own; row must equal the node's index in parent->children, which Insert and
// RemoveRow keep by renumbering.
struct FolderTreeModel::Node {
    FolderNodeKind kind;
    QByteArray path;
    QString name;
    Node* parent;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;
    bool listed = false;
    std::optional<bool> hasSubfolders;  // unknown until the parent's listing says
    quint64 ticket = 0;                 // of the listing under way, 0 for none
};

// One child found by a listing, with what its expand button needs.
struct FolderTreeModel::Child {
    // hasSubfolders decides the expand button before the child is listed itself.
    FolderNodeKind kind;
    QByteArray path;
    QString name;
    bool hasSubfolders;
};

struct FolderTreeModel::Children {
    bool ok = false;  // false: the folder could not be read
    std::vector<Child> entries;
};

// Runs in a worker: it touches no node, only the kind, path and volumes passed in. ok stays true
// for computer, network and trash; only a folder that cannot be read makes it false.
FolderTreeModel::Children FolderTreeModel::ListChildren(FolderNodeKind kind, const QByteArray& path,
                                                        const VolumeTable& volumes) {
    Children listing;
    listing.ok = true;
    const auto probed = [](FolderNodeKind childKind, const QByteArray& childPath, const QString& name) {
        // A child that cannot be read also gets an expand button, so expanding it tries the
        // listing.
        return Child{childKind, childPath, name, HasSubfolders(childPath) || ::access(childPath.constData(), R_OK) != 0};
    };
    switch (kind) {
        case FolderNodeKind::Computer:
            for (const Mount& drive : DriveList(volumes)) {
                listing.entries.push_back(probed(FolderNodeKind::Folder, QFile::encodeName(drive.mountPoint),
                                                 DriveCaption(VolumeLabel(volumes, drive), drive.mountPoint)));
            }
            break;
        case FolderNodeKind::Network:
            for (const Mount& drive : DriveList(volumes)) {
                // Only mounts whose source IsNetworkShare accepts are listed, captioned by that
                // source.
                if (IsNetworkShare(drive.source)) {
                    listing.entries.push_back(probed(FolderNodeKind::Folder, QFile::encodeName(drive.mountPoint), drive.source));
                }
            }
            break;
        case FolderNodeKind::RecycleBin:
            break;
        case FolderNodeKind::Desktop:
        case FolderNodeKind::Folder: {
            std::vector<std::pair<QString, QByteArray>> names;  // caption and name on disk
            listing.ok = ForEachSubfolder(path, [&](const QByteArray& name) {
                names.emplace_back(QFile::decodeName(name), name);
                return true;
            });
            // stable_sort keeps readdir order among captions equal after lower-casing, e.g. "Docs"
            // and "docs".
            std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
                return FolderNodeBefore(FolderNodeKind::Folder, a.first, FolderNodeKind::Folder, b.first);
            });
            for (const auto& [caption, name] : names) {
                listing.entries.push_back(probed(FolderNodeKind::Folder, ChildPath(path, name), caption));
            }
            break;
        }
    }
    return listing;
}

FolderTreeModel::FolderTreeModel(const VolumeTable& volumes, FolderPlaces places, QObject* parent)
    : QAbstractItemModel(parent), volumes_(volumes), places_(std::move(places)) {}

// The jobs still under way are abandoned with their parent, the model: nothing waits for them.
FolderTreeModel::~FolderTreeModel() { SetActive(false); }

// Each job is a child of the model and deleted after its answer; the answer is dropped when
// activation_ changed since the job started or the model is inactive. gathering_ counts the jobs
// whose answer has not come back.
template <class Work, class Done>
void FolderTreeModel::Gather(Work work, Done done) {
    auto* job = new BackgroundJob(this);
    ++gathering_;
    job->Start(std::move(work), [this, job, activation = activation_, done = std::move(done)](auto result) mutable {
        --gathering_;
        job->deleteLater();
        if (activation == activation_ && IsActive()) done(std::move(result));
    });
}

bool FolderTreeModel::SetActive(bool active) {
    // Asking for the current state does nothing and reports success.
    if (active == IsActive()) return true;
    // A new activation_ makes every answer already under way be dropped by Gather.
    ++activation_;
    if (!active) {
        mountNotifier_.reset();
        if (mountTable_ >= 0) ::close(mountTable_);
        mountTable_ = -1;
        pending_.clear();  // listings under way are dropped when they come back
        watchCounts_.clear();
        watcher_.reset();
        // The reset drops the whole tree at once, so views keep no index into freed nodes.
        beginResetModel();
        root_.reset();
        endResetModel();
        return true;
    }
    // The kernel flags the mount table as an exceptional condition whenever a mount comes or goes.
    mountTable_ = ::open(QFile::encodeName(places_.mountTable).constData(), O_RDONLY | O_CLOEXEC);
    watcher_ = std::make_unique<QFileSystemWatcher>();
    // Adding the desktop to the watcher tests that watching works; when that or opening the mount
    // table fails, everything set up is released and false is returned.
    if (mountTable_ < 0 || !watcher_->addPath(places_.desktop)) {
        if (mountTable_ >= 0) ::close(mountTable_);
        mountTable_ = -1;
        watcher_.reset();
        return false;
    }
    watcher_->removePath(places_.desktop);  // watched again once it is listed
    mountNotifier_ = std::make_unique<QSocketNotifier>(mountTable_, QSocketNotifier::Exception);
    connect(mountNotifier_.get(), &QSocketNotifier::activated, this, &FolderTreeModel::MountsChanged);
    connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, this, &FolderTreeModel::FolderChanged);
    Build();
    return true;
}

void FolderTreeModel::Build() {
    beginResetModel();
    // The root is the desktop with only the computer below it; its folders and the drives come
    // from the two listings requested next.
    root_ = MakeNode(nullptr, FolderNodeKind::Desktop, QFile::encodeName(places_.desktop),
                     QFileInfo(places_.desktop).fileName());
    root_->children.push_back(MakeNode(root_.get(), FolderNodeKind::Computer, {}, QStringLiteral("Computer")));
    endResetModel();
    RequestListing(root_.get());
    RequestListing(ChildWithKind(root_.get(), FolderNodeKind::Computer));
    // The trash and network rows are added after the listings are requested, as options_ asks.
    ApplyOptions();
}

std::unique_ptr<FolderTreeModel::Node> FolderTreeModel::MakeNode(Node* parent, FolderNodeKind kind,
                                                                 const QByteArray& path, const QString& name) const {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->path = path;
    node->name = name;
    node->parent = parent;
    return node;
}

// Kept even while inactive; Build applies it on activation.
void FolderTreeModel::SetOptions(FolderOptions options) {
    options_ = options;
    if (IsActive()) ApplyOptions();
}

void FolderTreeModel::ApplyOptions() {
    // Adds or removes one special row so that its presence matches the flag; a row already there
    // and wanted stays in place, and a new one goes after the desktop's other children.
    const auto apply = [&](FolderNodeKind kind, bool wanted, const QByteArray& path, const QString& name) {
        Node* existing = ChildWithKind(root_.get(), kind);
        if (existing && !wanted) {
            RemoveRow(root_.get(), existing->row);
        } else if (!existing && wanted) {
            Insert(root_.get(), MakeNode(root_.get(), kind, path, name), int(root_->children.size()));
        }
    };
    apply(FolderNodeKind::RecycleBin, options_.testFlag(foRecycleBin), {}, QStringLiteral("Trash"));
    apply(FolderNodeKind::Network, options_.testFlag(foNetworkNeighborhood), {}, QStringLiteral("Network"));
}

// Only captions change, so a layout change redraws them without relisting anything.
void FolderTreeModel::SetDisplayMode(DisplayMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    if (!IsActive()) return;
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

// The internal pointer of every valid index is its Node.
FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex FolderTreeModel::IndexOf(const Node* node) const {
    return node ? createIndex(node->row, 0, const_cast<Node*>(node)) : QModelIndex();
}

// An invalid index reads as Folder.
FolderNodeKind FolderTreeModel::Kind(const QModelIndex& index) const {
    const Node* node = NodeOf(index);
    return node ? node->kind : FolderNodeKind::Folder;
}

// Special nodes and invalid indexes have no path.
QByteArray FolderTreeModel::NodePath(const QModelIndex& index) const {
    const Node* node = NodeOf(index);
    if (!node || IsSpecial(node->kind)) return {};
    return node->path;
}

// The desktop is level 0, the computer and the desktop's folders 1, drives 2; an invalid index
// gives -1.
int FolderTreeModel::Level(const QModelIndex& index) const {
    int level = -1;
    for (const Node* node = NodeOf(index); node; node = node->parent) ++level;
    return level;
}

bool FolderTreeModel::IsListed(const QModelIndex& index) const {
    const Node* node = NodeOf(index);
    return node && node->listed;
}

FolderTreeModel::Node* FolderTreeModel::ChildWithKind(Node* parent, FolderNodeKind kind) const {
    for (const auto& child : parent->children) {
        if (child->kind == kind) return child.get();
    }
    return nullptr;
}

std::unique_ptr<FolderTreeModel::Node> FolderTreeModel::MakeChild(Node* parent, const Child& entry) const {
    std::unique_ptr<Node> child = MakeNode(parent, entry.kind, entry.path, entry.name);
    child->hasSubfolders = entry.hasSubfolders;
    return child;
}

// upper_bound puts the new node after children that compare equal; the children must already be in
// FolderNodeBefore order.
int FolderTreeModel::SortedRow(const Node* parent, const Node* child) const {
    const auto at = std::upper_bound(parent->children.begin(), parent->children.end(), child,
                                     [](const Node* a, const std::unique_ptr<Node>& b) {
                                         return FolderNodeBefore(a->kind, a->name, b->kind, b->name);
                                     });
    return int(at - parent->children.begin());
}

// Tickets start at 1, so 0 keeps meaning none; the worker gets copies of the kind and path, never
// the node.
void FolderTreeModel::RequestListing(Node* node) {
    if (node->ticket) pending_.erase(node->ticket);  // a newer listing replaces the one under way
    node->ticket = ++lastTicket_;
    pending_.emplace(node->ticket, node);
    Gather([kind = node->kind, path = node->path, &volumes = volumes_](JobProgress&) {
        return ListChildren(kind, path, volumes);
    }, [this, ticket = node->ticket](const Children& listing) {
        const auto found = pending_.find(ticket);
        if (found == pending_.end()) return;  // the node went, or a newer listing is under way
        Node* node = found->second;
        pending_.erase(found);
        node->ticket = 0;
        ApplyListing(node, listing);
    });
}

void FolderTreeModel::ApplyListing(Node* node, const Children& listing) {
    // A failed listing leaves children, watch and listed state unchanged.
    if (!listing.ok) return;  // not listed: the node keeps its expand button and tries again
    // The first successful listing starts the watch, so a relisting does not count the path twice.
    if (!node->listed) {
        node->listed = true;
        Watch(node);
    }
    // Computer and network children keep drive order; every other node's children are sorted.
    if (node->kind == FolderNodeKind::Computer || node->kind == FolderNodeKind::Network) {
        UpdateDrives(node, listing.entries);
    } else {
        UpdateFolders(node, listing.entries);
    }
    if (node->children.empty()) {
        const QModelIndex index = IndexOf(node);
        emit dataChanged(index, index);  // its expand button goes
    }
}

// Folders that went are removed, new ones inserted in their sorted place.
void FolderTreeModel::UpdateFolders(Node* node, const std::vector<Child>& entries) {
    // First listing: children are appended in the listing's order under one insert notification;
    // e.g. 3 entries become rows 0 to 2.
    if (node->children.empty()) {
        if (entries.empty()) return;
        beginInsertRows(IndexOf(node), 0, int(entries.size()) - 1);
        for (const Child& entry : entries) {
            node->children.push_back(MakeChild(node, entry));
            node->children.back()->row = int(node->children.size()) - 1;
        }
        endInsertRows();
        return;
    }
    // Walked backwards so a removal does not shift rows still to be checked; non-folder rows such
    // as trash and network are never removed here.
    for (int row = int(node->children.size()) - 1; row >= 0; --row) {
        const Node* child = node->children[std::size_t(row)].get();
        if (child->kind != FolderNodeKind::Folder) continue;
        const bool stays = std::any_of(entries.begin(), entries.end(), [&](const Child& e) { return e.path == child->path; });
        if (!stays) RemoveRow(node, row);
    }
    // Children are matched by path, so a renamed folder is removed and inserted again as a new
    // node.
    for (const Child& entry : entries) {
        const bool known = std::any_of(node->children.begin(), node->children.end(),
                                       [&](const auto& c) { return c->path == entry.path; });
        if (known) continue;
        std::unique_ptr<Node> child = MakeChild(node, entry);
        const int row = SortedRow(node, child.get());
        Insert(node, std::move(child), row);
    }
}

// Drives that went are removed, new ones inserted in drive order, and a drive whose caption
// changed (another medium) is renamed, emptied and collapsed.
void FolderTreeModel::UpdateDrives(Node* parent, const std::vector<Child>& entries) {
    // The first pass removes drives no longer listed and updates the rest; the second walks
    // entries and children together, keeping a child at the current row with the entry's path and
    // inserting a new node there otherwise. Worked: children /a, /c and entries /a, /b, /c keep
    // /a, insert /b at row 1 and keep /c at row 2.
    for (int row = int(parent->children.size()) - 1; row >= 0; --row) {
        Node* drive = parent->children[std::size_t(row)].get();
        const auto current = std::find_if(entries.begin(), entries.end(), [&](const Child& e) { return e.path == drive->path; });
        if (current == entries.end()) {
            RemoveRow(parent, row);
            continue;
        }
        drive->hasSubfolders = current->hasSubfolders;
        if (current->name != drive->name) {
            // Another medium: the drive's children and watch go, and it is listed again on its
            // next fetch.
            Unlist(drive);
            drive->name = current->name;
            const QModelIndex index = IndexOf(drive);
            emit dataChanged(index, index);
        }
    }
    int row = 0;
    for (const Child& entry : entries) {
        if (row < int(parent->children.size()) && parent->children[std::size_t(row)]->path == entry.path) {
            ++row;
            continue;
        }
        Insert(parent, MakeChild(parent, entry), row++);
    }
}

void FolderTreeModel::Insert(Node* parent, std::unique_ptr<Node> child, int row) {
    // Rows from the insert on are renumbered so each node's row matches its position.
    beginInsertRows(IndexOf(parent), row, row);
    parent->children.insert(parent->children.begin() + row, std::move(child));
    for (std::size_t r = std::size_t(row); r < parent->children.size(); ++r) parent->children[r]->row = int(r);
    endInsertRows();
}

void FolderTreeModel::RemoveRow(Node* parent, int row) {
    beginRemoveRows(IndexOf(parent), row, row);
    // The node and all its descendants lose their pending listing and watch before they are
    // destroyed, so no answer reaches a freed node.
    Forget(parent->children[std::size_t(row)].get());
    parent->children.erase(parent->children.begin() + row);
    for (std::size_t r = std::size_t(row); r < parent->children.size(); ++r) parent->children[r]->row = int(r);
    endRemoveRows();
}

void FolderTreeModel::Forget(Node* node) {
    if (node->ticket) pending_.erase(node->ticket);
    node->ticket = 0;
    Unwatch(node);
    for (const auto& child : node->children) Forget(child.get());
}

void FolderTreeModel::Watch(const Node* node) {
    // Only desktop and folder nodes are watched; the count lets nodes of one path share one watch,
    // and only the first adds it.
    if (!Sorted(node->kind) || !watcher_) return;
    const std::optional<QString> path = WatchablePath(node->path);
    if (path && watchCounts_[node->path]++ == 0) watcher_->addPath(*path);
}

void FolderTreeModel::Unwatch(const Node* node) {
    // Nodes never listed were never counted, so they are skipped; the watch goes once its count
    // drops to zero.
    if (!node->listed || !Sorted(node->kind) || !watcher_) return;
    const auto count = watchCounts_.find(node->path);
    if (count == watchCounts_.end() || --count.value() > 0) return;
    watchCounts_.erase(count);
    watcher_->removePath(QFile::decodeName(node->path));
}

void FolderTreeModel::Unlist(Node* node) {
    // Collapses the node in the views, then drops every child but the computer and network rows,
    // its pending listing and its watch; hasSubfolders becomes unknown, so the node shows an
    // expand button and canFetchMore lists it again.
    emit collapse(IndexOf(node));
    for (int row = int(node->children.size()) - 1; row >= 0; --row) {
        const FolderNodeKind kind = node->children[std::size_t(row)]->kind;
        if (kind != FolderNodeKind::Computer && kind != FolderNodeKind::Network) RemoveRow(node, row);
    }
    if (node->ticket) pending_.erase(node->ticket);
    node->ticket = 0;
    // Unwatch checks listed, so it must run before listed is cleared.
    Unwatch(node);
    node->listed = false;
    node->hasSubfolders.reset();
}

void FolderTreeModel::RefreshDrive(const QByteArray& mountPoint, bool force) {
    // Reads the drive's caption off the window thread; a mount point no longer among the drives
    // changes nothing.
    Gather([mountPoint, &volumes = volumes_](JobProgress&) {
        for (const Mount& mount : DriveList(volumes)) {
            if (QFile::encodeName(mount.mountPoint) == mountPoint) {
                return std::optional(DriveCaption(VolumeLabel(volumes, mount), mount.mountPoint));
            }
        }
        return std::optional<QString>();
    }, [this, mountPoint, force](const std::optional<QString>& caption) {
        if (caption) ApplyDriveCaption(mountPoint, *caption, force);
    });
}

// force relists the drive even when its caption is the same; only drives under the computer are
// looked at.
void FolderTreeModel::ApplyDriveCaption(const QByteArray& mountPoint, const QString& caption, bool force) {
    Node* computer = ChildWithKind(root_.get(), FolderNodeKind::Computer);
    if (!computer) return;
    for (const auto& drive : computer->children) {
        if (drive->path != mountPoint) continue;
        if (caption == drive->name && !force) return;
        Unlist(drive.get());
        drive->name = caption;
        const QModelIndex index = IndexOf(drive.get());
        emit dataChanged(index, index);
        return;
    }
}

// A node that is no folder, or is at level 2 or less, is unlisted at once; a deeper folder is
// checked off the window thread, and when it is gone its whole drive is relisted.
void FolderTreeModel::RefreshStale(const QModelIndex& index) {
    Node* node = NodeOf(index);
    if (!node) return;
    if (node->kind != FolderNodeKind::Folder || Level(index) <= 2) {
        Unlist(node);
        return;
    }
    // The drive that holds the folder: its node's, or for a folder below the desktop the one
    // whose mount point is the longest prefix of its path.
    QByteArray mountPoint;
    const Node* drive = node;
    while (drive->parent && Level(IndexOf(drive)) > 2) drive = drive->parent;
    if (Level(IndexOf(drive)) == 2 && drive->parent->kind == FolderNodeKind::Computer) {
        mountPoint = drive->path;
    } else {
        // Worked: for /home/u/x with drives / and /home, /home wins as the longer prefix.
        for (const auto& candidate : ChildWithKind(root_.get(), FolderNodeKind::Computer)->children) {
            if (IsBelow(node->path, candidate->path) && candidate->path.size() > mountPoint.size()) {
                mountPoint = candidate->path;
            }
        }
    }
    // A folder on no known drive is left as it is.
    if (mountPoint.isEmpty()) return;
    Gather([path = node->path](JobProgress&) { return IsFolder(path); }, [this, mountPoint](bool exists) {
        if (!exists) RefreshDrive(mountPoint, true);
    });
}

// The listings of the folders on the way to a target, and which folders on it are gone.
struct FolderTreeModel::Way {
    std::optional<Children> drives;
    std::unordered_map<QByteArray, Children> folders;  // by path
    std::vector<QByteArray> gone;
};

// Runs in a worker: a target outside the desktop starts at the drive with the longest matching
// mount point, and an empty way comes back when none matches. Each folder on the way is listed by
// its path and recorded as gone when it is no folder now. Worked: target /d/a/b on drive /d lists
// /d and /d/a and checks /d/a/b last.
FolderTreeModel::Way FolderTreeModel::ListWay(const QByteArray& target, const QByteArray& desktop,
                                              const VolumeTable& volumes) {
    Way way;
    QByteArray running;
    if (IsBelow(target, desktop)) {
        running = desktop;
    } else {
        way.drives = ListChildren(FolderNodeKind::Computer, {}, volumes);
        for (const Child& drive : way.drives->entries) {
            if (IsBelow(target, drive.path) && drive.path.size() > running.size()) running = drive.path;
        }
        if (running.isEmpty()) return way;
    }
    for (const QByteArray& component : target.mid(running.size()).split('/')) {
        if (component.isEmpty()) continue;
        way.folders.emplace(running, ListChildren(FolderNodeKind::Folder, running, volumes));
        if (!IsFolder(running)) way.gone.push_back(running);
        running = ChildPath(running, component);
    }
    if (!IsFolder(running)) way.gone.push_back(running);
    return way;
}

// With a way, unlisted nodes first get the way's listings, and a missing component stops at the
// deepest node reached; without one, only listed children are followed and a missing component
// gives null.
FolderTreeModel::Node* FolderTreeModel::Descend(const QByteArray& target, const Way* way) {
    Node* node = nullptr;
    if (IsBelow(target, root_->path)) {
        node = root_.get();
    } else {
        Node* computer = ChildWithKind(root_.get(), FolderNodeKind::Computer);
        if (!computer) return nullptr;
        if (!computer->listed && way && way->drives) ApplyListing(computer, *way->drives);
        for (const auto& drive : computer->children) {
            if (IsBelow(target, drive->path) && (!node || drive->path.size() > node->path.size())) node = drive.get();
        }
        if (!node) return nullptr;
    }
    for (const QByteArray& component : target.mid(node->path.size()).split('/')) {
        if (component.isEmpty()) continue;
        if (!node->listed && way) {
            const auto listing = way->folders.find(node->path);
            if (listing != way->folders.end()) ApplyListing(node, listing->second);
        }
        const QByteArray running = ChildPath(node->path, component);
        const auto child = std::find_if(node->children.begin(), node->children.end(),
                                        [&](const auto& c) { return c->kind == FolderNodeKind::Folder && c->path == running; });
        if (child == node->children.end()) return way ? node : nullptr;
        node = child->get();
    }
    return node;
}

// Looks only among nodes already listed; nothing is listed or waited for.
QModelIndex FolderTreeModel::FindListed(const QByteArray& path) {
    if (!root_ || path.isEmpty()) return {};
    return IndexOf(Descend(CleanPath(path), nullptr));
}

void FolderTreeModel::FindPath(const QByteArray& path, std::function<void(const QModelIndex&, bool)> found) {
    if (!root_ || path.isEmpty()) {
        // Even with nothing to find, found is called later through the event loop, never from
        // inside FindPath.
        QMetaObject::invokeMethod(this, [found = std::move(found)] { found({}, false); }, Qt::QueuedConnection);
        return;
    }
    const QByteArray target = CleanPath(path);
    Gather([target, desktop = root_->path, &volumes = volumes_](JobProgress&) { return ListWay(target, desktop, volumes); },
           [this, target, found = std::move(found)](const Way& way) {
               const Node* node = Descend(target, &way);
               // Only folders below drive level count as gone; a drive or desktop folder that is
               // missing is reported as found.
               const bool gone = node && Level(IndexOf(node)) > 2 &&
                                 std::find(way.gone.begin(), way.gone.end(), node->path) != way.gone.end();
               found(IndexOf(node), gone);
           });
}

void FolderTreeModel::FolderChanged(const QString& changed) {
    // Every listed node of that folder (the desktop's folders are also reached through a drive).
    const QByteArray path = QFile::encodeName(changed);
    std::vector<Node*> pending{root_.get()};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (!node->listed) continue;
        // Only listed desktop and folder nodes of that exact path are relisted; subtrees not
        // listed are not searched.
        if (Sorted(node->kind) && node->path == path) RequestListing(node);
        for (const auto& child : node->children) pending.push_back(child.get());
    }
}

// Only listed computer and network nodes are relisted; one not yet listed gets its drives on its
// next fetch.
void FolderTreeModel::MountsChanged() {
    for (FolderNodeKind kind : {FolderNodeKind::Computer, FolderNodeKind::Network}) {
        Node* node = ChildWithKind(root_.get(), kind);
        if (node && node->listed) RequestListing(node);
    }
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (!root_ || column != 0 || row < 0) return {};
    // The desktop is the one row at the top, in the one column.
    if (!parent.isValid()) return row == 0 ? IndexOf(root_.get()) : QModelIndex();
    const Node* node = NodeOf(parent);
    return row < int(node->children.size()) ? IndexOf(node->children[std::size_t(row)].get()) : QModelIndex();
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    const Node* node = NodeOf(child);
    return node ? IndexOf(node->parent) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return root_ ? 1 : 0;
    return int(NodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return root_ != nullptr;
    const Node* node = NodeOf(parent);
    if (node->listed) return !node->children.empty();
    switch (node->kind) {
        case FolderNodeKind::Computer:
        case FolderNodeKind::Network: return true;
        case FolderNodeKind::RecycleBin: return false;
        case FolderNodeKind::Desktop:
        case FolderNodeKind::Folder: break;
    }
    return node->hasSubfolders.value_or(true);  // unknown: an expand button, until listed
}

// No fetch while a listing is under way, so repeated expansion starts one job.
bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    const Node* node = NodeOf(parent);
    return node && !node->listed && !node->ticket;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
    if (Node* node = NodeOf(parent); node && !node->listed && !node->ticket) RequestListing(node);
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    const Node* node = NodeOf(index);
    if (!node) return {};
    if (role == Qt::DisplayRole) return DisplayedCaption(node->name, mode_);
    // The tooltip shows the decoded path; special nodes have none.
    if (role == Qt::ToolTipRole && !IsSpecial(node->kind)) return QFile::decodeName(node->path);
    return {};
}

}  // namespace velmora

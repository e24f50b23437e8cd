#include "tools/RenameJournal.h"

#include "core/TextFile.h"
#include "platform/CatalogueNames.h"
#include "platform/Paths.h"
#include "platform/files/NameChanges.h"

#include <QDateTime>
#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace velmora {
namespace {

std::string Escaped(const QByteArray& bytes) {
    return CatalogueName(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QByteArray Unescaped(const QByteArray& text) {
    return DiskName(std::string_view(text.constData(), std::size_t(text.size())));
}

// The folder's path with links resolved, so that every spelling of it finds its records.
QByteArray FolderKey(const QByteArray& folder) {
    char* resolved = ::realpath(folder.constData(), nullptr);
    if (resolved == nullptr) return folder;
    QByteArray key(resolved);
    std::free(resolved);
    return key;
}

bool InodeOf(const QByteArray& path, ino_t& inode) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0) return false;
    inode = status.st_ino;
    return true;
}

struct RecordedRename {
    QByteArray id, oldName, newName;
    ino_t inode = 0;
};

struct NameOrigin {
    QByteArray initialName;
    ino_t inode = 0;
};

void Apply(const RecordedRename& rename, std::map<QByteArray, NameOrigin>& names) {
    QByteArray initial = rename.oldName;
    if (const auto found = names.find(rename.oldName); found != names.end()) {
        initial = found->second.initialName;
        names.erase(found);
    }
    if (rename.newName != initial) names[rename.newName] = {initial, rename.inode};
}

// Renames recorded without an outcome yet, in the journal's order.
class PendingRenames {
public:
    void Add(RecordedRename rename) {
        const std::size_t order = next_++;
        byId_[rename.id] = order;
        byNewName_.emplace(rename.newName, order);
        renames_[order] = std::move(rename);
    }
    std::optional<RecordedRename> TakeById(const QByteArray& id) {
        const auto found = byId_.find(id);
        if (found == byId_.end()) return std::nullopt;
        return Take(found->second);
    }
    // The first rename that moved the inode to name.
    std::optional<RecordedRename> TakeMovedTo(const QByteArray& name, ino_t inode) {
        const auto [first, last] = byNewName_.equal_range(name);
        for (auto i = first; i != last; ++i) {
            if (renames_.at(i->second).inode == inode) return Take(i->second);
        }
        return std::nullopt;
    }
    const std::map<std::size_t, RecordedRename>& InOrder() const { return renames_; }

private:
    RecordedRename Take(std::size_t order) {
        const auto found = renames_.find(order);
        RecordedRename rename = std::move(found->second);
        renames_.erase(found);
        byId_.erase(rename.id);
        const auto [first, last] = byNewName_.equal_range(rename.newName);
        byNewName_.erase(std::find_if(first, last, [&](const auto& entry) { return entry.second == order; }));
        return rename;
    }

    std::size_t next_ = 0;
    std::map<std::size_t, RecordedRename> renames_;
    std::map<QByteArray, std::size_t> byId_;
    std::multimap<QByteArray, std::size_t> byNewName_;
};

}  // namespace

QString DefaultRenameJournalPath() { return UserDataFolder() + QStringLiteral("/rename.jnl"); }

RenameJournal::RenameJournal(QString path) : path_(std::move(path)) {}

RenameJournal::~RenameJournal() {
    if (fd_ >= 0) ::close(fd_);
}

int RenameJournal::Append(std::string_view records) {
    if (fd_ < 0) {
        fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return errno;
    }
    const off_t before = ::lseek(fd_, 0, SEEK_END);
    if (before < 0) return errno;
    char newline = '\n';
    iovec parts[2] = {{&newline, torn_ ? 1u : 0u}, {const_cast<char*>(records.data()), records.size()}};
    const ssize_t written = ::writev(fd_, parts, 2);
    int error = written < 0 ? errno : std::size_t(written) != parts[0].iov_len + parts[1].iov_len ? ENOSPC : 0;
    if (error == 0 && ::fdatasync(fd_) != 0) error = errno;
    if (error == 0) {
        torn_ = false;
    } else if (::ftruncate(fd_, before) != 0) {
        torn_ = true;  // half a line may stay: the next records begin on a line of their own
    }
    return error;
}

int RenameJournal::RenameAll(const QByteArray& folder, const FolderHandle& opened,
                             const std::vector<JournalRename>& renames,
                             const std::function<bool(std::size_t index, int error)>& made) {
    if (renames.empty()) return 0;
    const std::string key = Escaped(FolderKey(folder));
    const std::string batch =
        std::to_string(QDateTime::currentMSecsSinceEpoch()) + '.' + std::to_string(::getpid()) + '.';
    const unsigned first = serial_ + 1;
    serial_ += unsigned(renames.size());
    const auto appendId = [&](std::string& records, std::size_t index) -> std::string& {
        return records.append(batch).append(std::to_string(first + unsigned(index)));
    };
    std::string records;
    records.reserve(renames.size() * (batch.size() + key.size() + 64));
    for (std::size_t i = 0; i < renames.size(); ++i) {
        const JournalRename& rename = renames[i];
        appendId(records.append("R\t"), i).append(1, '\t').append(std::to_string(std::uint64_t(rename.inode)));
        records.append(1, '\t').append(key).append(1, '\t').append(Escaped(rename.oldName)).append(1, '\t');
        records.append(Escaped(rename.newName)).append(1, '\n');
    }
    if (const int error = Append(records)) return error;
    std::string outcomes;
    outcomes.reserve(renames.size() * (batch.size() + 16));
    std::size_t next = 0;
    for (bool goOn = true; goOn && next < renames.size(); ++next) {
        const int error = RenameNoReplaceAt(opened.Fd(), renames[next].oldName.constData(), opened.Fd(),
                                            renames[next].newName.constData());
        appendId(outcomes.append(error == 0 ? "D\t" : "F\t"), next).append(1, '\n');
        goOn = made(next, error);
    }
    for (; next < renames.size(); ++next) appendId(outcomes.append("F\t"), next).append(1, '\n');
    Append(outcomes);  // without them, the disk tells the outcomes
    return 0;
}

std::map<QByteArray, QByteArray> RenameJournal::InitialNames(const QByteArray& folder) const {
    const QByteArray key = QByteArray::fromStdString(Escaped(FolderKey(folder)));
    FileBytes bytes;
    std::map<QByteArray, NameOrigin> names;
    PendingRenames pending;
    if (ReadFileBytes(path_, bytes)) {
        LineReader lines(bytes.View());
        for (std::string_view line; lines.Next(line);) {
            const QList<QByteArray> fields = QByteArray(line.data(), qsizetype(line.size())).split('\t');
            if (fields.size() == 6 && fields[0] == "R" && fields[3] == key) {
                RecordedRename rename{fields[1], Unescaped(fields[4]), Unescaped(fields[5]), ino_t(fields[2].toULongLong())};
                // The file was at the old name when this was recorded: a rename that put it there
                // and has no outcome yet was done.
                if (const auto earlier = pending.TakeMovedTo(rename.oldName, rename.inode)) Apply(*earlier, names);
                pending.Add(std::move(rename));
            } else if (fields.size() == 2 && (fields[0] == "D" || fields[0] == "F")) {
                const std::optional<RecordedRename> rename = pending.TakeById(fields[1]);
                if (rename && fields[0] == "D") Apply(*rename, names);
            }
        }
    }
    for (const auto& [order, rename] : pending.InOrder()) {
        ino_t inode = 0;
        if (InodeOf(folder + '/' + rename.newName, inode) && inode == rename.inode) Apply(rename, names);
    }
    std::map<QByteArray, QByteArray> initialNames;
    for (const auto& [name, origin] : names) {
        ino_t inode = 0;
        if (InodeOf(folder + '/' + name, inode) && inode == origin.inode) initialNames[name] = origin.initialName;
    }
    return initialNames;
}

}  // namespace velmora

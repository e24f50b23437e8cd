#include "tools/RenameJournal.h"

#include "platform/BytesView.h"
#include "platform/CatalogueNames.h"
#include "platform/Paths.h"
#include "platform/files/FolderListing.h"
#include "platform/files/NameChanges.h"
#include "platform/files/SafeFileWriter.h"
#include "platform/files/SameFile.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace velmora {
namespace {

std::string Escaped(const QByteArray& bytes) { return CatalogueName(BytesView(bytes)); }

// The folder's path with links resolved, so that every spelling of it finds its records.
QByteArray FolderKey(const QByteArray& folder) {
    char* resolved = ::realpath(folder.constData(), nullptr);
    if (resolved == nullptr) return folder;
    QByteArray key(resolved);
    std::free(resolved);
    return key;
}

// Unique in this process and across processes: the time, the process and a count.
std::string NewBatchId() {
    static std::atomic<unsigned> batches{0};
    return std::to_string(QDateTime::currentMSecsSinceEpoch()) + '.' + std::to_string(::getpid()) + '.' +
           std::to_string(++batches);
}

// One line of the journal, split into its fields (views into the journal's bytes).
struct JournalLine {
    enum Kind { kRename, kDone, kFailed, kOther } kind = kOther;
    std::string_view id, inode, folder, oldName, newName;
};

JournalLine ParseLine(std::string_view line) {
    std::string_view fields[7];
    std::size_t count = 0;
    for (std::size_t start = 0; count < 7; ++count) {
        const std::size_t tab = line.find('\t', start);
        fields[count] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (tab == std::string_view::npos) {
            ++count;
            break;
        }
        start = tab + 1;
    }
    JournalLine parsed;
    if (count == 6 && fields[0] == "R") {
        parsed = {JournalLine::kRename, fields[1], fields[2], fields[3], fields[4], fields[5]};
    } else if (count == 2 && (fields[0] == "D" || fields[0] == "F")) {
        parsed.kind = fields[0] == "D" ? JournalLine::kDone : JournalLine::kFailed;
        parsed.id = fields[1];
    }
    return parsed;
}

ino_t ParseInode(std::string_view text) {
    std::uint64_t inode = 0;
    std::from_chars(text.data(), text.data() + text.size(), inode);
    return ino_t(inode);
}

struct RenameRecord {
    std::string id;
    ino_t inode = 0;
    QByteArray oldName, newName;
    std::string line;  // as the journal holds it, for a record kept as it is

    std::string_view Batch() const { return std::string_view(id).substr(0, id.rfind('.')); }
};

// The recorded names of one folder's files, built record by record in the journal's order.
// Files are told apart by inode, so hard links and names taken over by other files never mix.
class FolderHistory {
public:
    explicit FolderHistory(const FolderHandle* folder) : folder_(folder) {}

    // An R record of the folder: first, it tells where the file was, which settles the file's
    // renames of earlier batches still without an outcome.
    void Recorded(RenameRecord record) {
        const QByteArray at = record.oldName;
        Settle(record.inode, record.Batch(), [&](const QByteArray& name) { return name == at; });
        pendingIds_.emplace(record.id, nextOrder_);
        pendingInodes_.emplace(record.inode, nextOrder_);
        pending_.emplace(nextOrder_++, std::move(record));
    }

    void Outcome(std::string_view id, bool done) {
        const auto found = pendingIds_.find(std::string(id));
        if (found == pendingIds_.end()) return;
        const std::size_t order = found->second;
        if (done) Apply(pending_.at(order));
        Forget(order);
    }

    // Settles by the disk the renames still without an outcome: done up to the name that holds
    // the file now. Those not done while the file is still where one would start are kept as
    // undecided: their batch may still be under way.
    void SettleByDisk() {
        std::vector<ino_t> inodes;
        for (const auto& [inode, order] : pendingInodes_) {
            if (inodes.empty() || inodes.back() != inode) inodes.push_back(inode);
        }
        for (const ino_t inode : inodes) {
            const auto holdsFile = [&](const QByteArray& name) { return Look(name, inode) == Found::kHere; };
            Settle(inode, {}, holdsFile, &undecided_);
        }
    }

    // The names given by done renames, checked against the disk.
    void Result(FolderJournal& journal) const {
        for (const auto& [inode, names] : files_) {
            for (const FileNames& file : names) {
                switch (Look(file.now, inode)) {
                    case Found::kHere: journal.initialNames[file.now] = file.initial; break;
                    case Found::kGone: ++journal.renamedSince; break;
                    case Found::kUnknown: break;
                }
            }
        }
    }

    // The records that tell the same as this history, as far as it matters now: one rename from
    // the initial name for each file not known to be gone from its recorded name, with its
    // outcome, then the undecided records as they are.
    std::string Compacted(const std::string& escapedFolder) const {
        const std::string batch = NewBatchId();
        std::string records, outcomes;
        std::size_t number = 0;
        for (const auto& [inode, names] : files_) {
            for (const FileNames& file : names) {
                if (Look(file.now, inode) == Found::kGone) continue;
                const std::string id = batch + '.' + std::to_string(++number);
                records.append("R\t").append(id).append(1, '\t').append(std::to_string(std::uint64_t(inode)));
                records.append(1, '\t').append(escapedFolder).append(1, '\t').append(Escaped(file.initial));
                records.append(1, '\t').append(Escaped(file.now)).append(1, '\n');
                outcomes.append("D\t").append(id).append(1, '\n');
            }
        }
        records += outcomes;
        for (const RenameRecord& record : undecided_) records.append(record.line).append(1, '\n');
        return records;
    }

private:
    struct FileNames {
        QByteArray initial, now;
    };

    void Apply(const RenameRecord& rename) {
        std::vector<FileNames>& names = files_[rename.inode];
        auto file = std::find_if(names.begin(), names.end(), [&](const FileNames& f) { return f.now == rename.oldName; });
        if (file == names.end()) file = names.insert(names.end(), {rename.oldName, rename.oldName});
        file->now = rename.newName;
        if (file->now == file->initial) names.erase(file);
        if (names.empty()) files_.erase(rename.inode);
    }

    // Settles the pending renames of the inode, except those of keepBatch: the ones leading
    // to the name where the file is found are done, the others not. Not done ones that start
    // where the file is now go to undecided when it is given.
    template <typename IsAt>
    void Settle(ino_t inode, std::string_view keepBatch, IsAt isAt, std::vector<RenameRecord>* undecided = nullptr) {
        std::vector<std::size_t> chain;  // orders, in the journal's order
        const auto [first, last] = pendingInodes_.equal_range(inode);
        for (auto i = first; i != last; ++i) {
            if (pending_.at(i->second).Batch() != keepBatch) chain.push_back(i->second);
        }
        if (chain.empty()) return;
        std::sort(chain.begin(), chain.end());
        std::vector<std::size_t> done;
        for (std::size_t i = chain.size(); i-- > 0;) {
            const RenameRecord& record = pending_.at(chain[i]);
            if (done.empty() ? isAt(record.newName) : record.newName == pending_.at(done.back()).oldName) {
                done.push_back(chain[i]);
            }
        }
        for (auto order = done.rbegin(); order != done.rend(); ++order) Apply(pending_.at(*order));
        for (const std::size_t order : chain) {
            const RenameRecord& record = pending_.at(order);
            const bool wasDone = std::find(done.begin(), done.end(), order) != done.end();
            if (!wasDone && undecided && isAt(record.oldName)) undecided->push_back(record);
            Forget(order);
        }
    }

    void Forget(std::size_t order) {
        const auto record = pending_.find(order);
        pendingIds_.erase(record->second.id);
        const auto [first, last] = pendingInodes_.equal_range(record->second.inode);
        pendingInodes_.erase(std::find_if(first, last, [&](const auto& entry) { return entry.second == order; }));
        pending_.erase(record);
    }

    // Whether the file is at the name; a folder that could not be opened or a disk that fails
    // to answer tells nothing.
    enum class Found { kHere, kGone, kUnknown };
    Found Look(const QByteArray& name, ino_t inode) const {
        struct stat status {};
        if (!folder_) return Found::kUnknown;
        if (::fstatat(folder_->Fd(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            return errno == ENOENT ? Found::kGone : Found::kUnknown;
        }
        return status.st_ino == inode ? Found::kHere : Found::kGone;
    }

    const FolderHandle* folder_;
    std::map<ino_t, std::vector<FileNames>> files_;
    std::map<std::size_t, RenameRecord> pending_;  // by their order in the journal
    std::unordered_map<std::string, std::size_t> pendingIds_;
    std::multimap<ino_t, std::size_t> pendingInodes_;
    std::size_t nextOrder_ = 0;
    std::vector<RenameRecord> undecided_;
};

// The whole journal, read under a shared lock that stays while the descriptor is open.
struct LockedJournal {
    int fd = -1;
    std::string bytes;
    int error = 0;  // ENOENT for a journal not there
    ~LockedJournal() {
        if (fd >= 0) ::close(fd);
    }
};

void ReadLocked(const QString& path, LockedJournal& journal) {
    // Not blocking: a FIFO put at the path is refused below instead of waiting for a writer.
    journal.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (journal.fd < 0 || ::flock(journal.fd, LOCK_SH) != 0 || ::fstat(journal.fd, &status) != 0) {
        journal.error = errno;
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        journal.error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return;
    }
    journal.bytes.resize(std::size_t(status.st_size));
    std::size_t have = 0;
    for (;;) {
        if (have == journal.bytes.size()) journal.bytes.resize(have + 4096);  // grown meanwhile
        const ssize_t got = ::read(journal.fd, journal.bytes.data() + have, journal.bytes.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            journal.error = errno;
            return;
        }
        if (got == 0) break;
        have += std::size_t(got);
    }
    journal.bytes.resize(have);
}

// Calls line(text, parsed) for each line of the journal's bytes.
template <typename Line>
void ForEachLine(std::string_view bytes, Line line) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view text = bytes.substr(0, end);
        line(text, ParseLine(text));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
}

// Whether the descriptor is still the file at path (not replaced by a compaction meanwhile).
bool StillNamed(int fd, const QString& path) {
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 &&
           ::stat(QFile::encodeName(path).constData(), &named) == 0 && IsSameFile(opened, named);
}

// Replaces the journal by content, when it is still exactly what was read.
void Rewrite(const QString& path, LockedJournal& journal, std::string_view content) {
    struct stat status {};
    if (::flock(journal.fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(journal.fd, &status) != 0 ||
        std::size_t(status.st_size) != journal.bytes.size() || !StillNamed(journal.fd, path)) {
        return;  // another reader or writer is at it: compacted another time
    }
    SafeFileWriter writer(path);
    if (writer.Open() && writer.Write(content)) writer.Commit();
}

}  // namespace

QString DefaultRenameJournalPath() { return UserDataFolder() + QStringLiteral("/rename.jnl"); }

RenameJournal::RenameJournal(QString path) : path_(std::move(path)) {}

RenameJournal::~RenameJournal() {
    if (fd_ >= 0) ::close(fd_);
}

int RenameJournal::OpenLocked() {
    for (;;) {
        if (fd_ < 0) {
            fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd_ < 0) return errno;
        }
        if (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (StillNamed(fd_, path_)) return 0;
        ::close(fd_);  // replaced by a compaction: the lock goes with it
        fd_ = -1;
    }
}

int RenameJournal::Append(std::string_view records) {
    if (const int error = OpenLocked()) return error;
    const off_t before = ::lseek(fd_, 0, SEEK_END);
    char last = '\n';
    int error = before < 0 || (before > 0 && ::pread(fd_, &last, 1, before - 1) != 1) ? errno : 0;
    if (error == 0) {
        // A writer that died in the middle of a line left it without its end: the records begin
        // on a line of their own.
        char newline = '\n';
        iovec parts[2] = {{&newline, last == '\n' ? 0u : 1u}, {const_cast<char*>(records.data()), records.size()}};
        const ssize_t written = ::writev(fd_, parts, 2);
        error = written < 0 ? errno : std::size_t(written) != parts[0].iov_len + parts[1].iov_len ? ENOSPC : 0;
        if (error == 0 && ::fdatasync(fd_) != 0) error = errno;
        if (error != 0 && ::ftruncate(fd_, before) != 0) {
            // Half a line stays, which the next append ends before its own records.
        }
    }
    ::flock(fd_, LOCK_UN);
    return error;
}

int RenameJournal::RenameAll(const QByteArray& folder, const FolderHandle& opened,
                             const std::vector<JournalRename>& renames,
                             const std::function<bool(std::size_t index, int error)>& made) {
    if (renames.empty()) return 0;
    const std::string key = Escaped(FolderKey(folder));
    const std::string batch = NewBatchId();
    const auto appendId = [&](std::string& records, std::size_t index) -> std::string& {
        return records.append(batch).append(1, '.').append(std::to_string(index + 1));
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

FolderJournal RenameJournal::Read(const QByteArray& folder) {
    FolderJournal result;
    LockedJournal journal;
    ReadLocked(path_, journal);
    if (journal.error != 0) {
        result.state = journal.error == ENOENT ? JournalState::kMissing : JournalState::kUnreadable;
        result.error = journal.error;
        return result;
    }
    result.state = JournalState::kRead;
    const std::shared_ptr<FolderHandle> opened = OpenFolderAt(folder);  // none: no file can be found
    const std::string key = Escaped(FolderKey(folder));
    FolderHistory history(opened.get());
    std::unordered_set<std::string> ids;  // of the folder's records
    // The folder's lines and broken ones: what a compaction drops.
    const auto ours = [&](const JournalLine& line) {
        switch (line.kind) {
            case JournalLine::kRename: return line.folder == key;
            case JournalLine::kDone:
            case JournalLine::kFailed: return ids.count(std::string(line.id)) != 0;
            case JournalLine::kOther: break;
        }
        return true;
    };
    std::size_t dropped = 0;
    ForEachLine(journal.bytes, [&](std::string_view text, const JournalLine& line) {
        if (line.kind == JournalLine::kRename && line.folder == key) ids.emplace(line.id);
        if (!ours(line)) return;
        dropped += text.size() + 1;
        if (line.kind == JournalLine::kRename) {
            history.Recorded({std::string(line.id), ParseInode(line.inode), DiskName(line.oldName),
                              DiskName(line.newName), std::string(text)});
        } else if (line.kind != JournalLine::kOther) {
            history.Outcome(line.id, line.kind == JournalLine::kDone);
        }
    });
    history.SettleByDisk();
    history.Result(result);
    // Compacted when that drops more than a quarter of the journal, so rewriting costs at most
    // four times what it drops.
    if (!opened || dropped <= journal.bytes.size() / 4) return result;
    const std::string compacted = history.Compacted(key);
    if (dropped <= compacted.size() + journal.bytes.size() / 4) return result;
    std::string kept;
    kept.reserve(journal.bytes.size() - dropped + compacted.size());
    ForEachLine(journal.bytes, [&](std::string_view text, const JournalLine& line) {
        if (!ours(line)) kept.append(text).append(1, '\n');
    });
    Rewrite(path_, journal, kept + compacted);
    return result;
}

QByteArray RenameJournal::RecordedElsewhere(const QByteArray& folder) const {
    const std::shared_ptr<FolderHandle> opened = OpenFolderAt(folder);
    if (!opened) return {};
    LockedJournal journal;
    ReadLocked(path_, journal);
    if (journal.error != 0) return {};
    const std::string key = Escaped(FolderKey(folder));
    std::string_view found;
    ForEachLine(journal.bytes, [&](std::string_view, const JournalLine& line) {
        if (line.kind != JournalLine::kRename || line.folder == key || line.folder == found) return;
        struct stat status {};
        if (::fstatat(opened->Fd(), DiskName(line.newName).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            status.st_ino == ParseInode(line.inode)) {
            found = line.folder;
        }
    });
    return found.empty() ? QByteArray() : DiskName(found);
}

}  // namespace velmora

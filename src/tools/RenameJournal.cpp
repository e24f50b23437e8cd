#include "tools/RenameJournal.h"

#include "core/TextFile.h"
#include "platform/CatalogueNames.h"
#include "platform/NoReplaceRename.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QList>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

QByteArray Escaped(const QByteArray& bytes) {
    return QByteArray::fromStdString(CatalogueName(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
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
    QByteArray oldName, newName;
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

}  // namespace

QString DefaultRenameJournalPath() { return UserDataFolder() + QStringLiteral("/rename.jnl"); }

RenameJournal::RenameJournal(QString path) : path_(std::move(path)) {}

RenameJournal::~RenameJournal() {
    if (fd_ >= 0) ::close(fd_);
}

bool RenameJournal::Append(const QByteArray& record) {
    if (fd_ < 0) {
        fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return false;
    }
    return ::write(fd_, record.constData(), std::size_t(record.size())) == record.size() && ::fdatasync(fd_) == 0;
}

int RenameJournal::Rename(const QByteArray& folder, const QByteArray& oldName, const QByteArray& newName) {
    const QByteArray from = folder + '/' + oldName;
    const QByteArray to = folder + '/' + newName;
    ino_t inode = 0;
    if (!InodeOf(from, inode)) return errno;
    const QByteArray id = QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '.' +
                          QByteArray::number(::getpid()) + '.' + QByteArray::number(++serial_);
    if (!Append("R\t" + id + '\t' + QByteArray::number(quint64(inode)) + '\t' + Escaped(FolderKey(folder)) + '\t' +
                Escaped(oldName) + '\t' + Escaped(newName) + '\n')) {
        return errno != 0 ? errno : EIO;
    }
    const int error = RenameNoReplace(from, to);
    Append((error == 0 ? "D\t" : "F\t") + id + '\n');  // without it, the disk tells the outcome
    return error;
}

std::map<QByteArray, QByteArray> RenameJournal::InitialNames(const QByteArray& folder) const {
    const QByteArray key = Escaped(FolderKey(folder));
    FileBytes bytes;
    std::map<QByteArray, NameOrigin> names;
    std::map<QByteArray, RecordedRename> pending;
    if (ReadFileBytes(path_, bytes)) {
        LineReader lines(bytes.View());
        for (std::string_view line; lines.Next(line);) {
            const QList<QByteArray> fields = QByteArray(line.data(), qsizetype(line.size())).split('\t');
            if (fields.size() == 6 && fields[0] == "R" && fields[3] == key) {
                pending[fields[1]] = {Unescaped(fields[4]), Unescaped(fields[5]), ino_t(fields[2].toULongLong())};
            } else if (fields.size() == 2 && (fields[0] == "D" || fields[0] == "F")) {
                const auto found = pending.find(fields[1]);
                if (found == pending.end()) continue;
                if (fields[0] == "D") Apply(found->second, names);
                pending.erase(found);
            }
        }
    }
    for (const auto& [id, rename] : pending) {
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

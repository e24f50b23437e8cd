/*
 * Keeps one collection in memory as a tree whose node 0 is the header, together with the absolute
 * path it came from, a changed flag and a stamp of that file on disk. Open, Save and Import each
 * run in two halves. The Read or Write half builds an OpenedFile, SavedFile or ImportedFile from
 * its input without setting the tree, path, flag or stamp, and the Take half applies it only when
 * its result is ok. A failed open or import therefore leaves the tree as it was, and a failed save
 * keeps the old path, flag and stamp. A wait observer, which may be null, is shown steps by both
 * halves and hidden once when the whole operation returns.
 */
#include "core/Collection.h"

#include "core/CollectionFile.h"
#include "core/CollectionHeader.h"
#include "core/FileErrorText.h"
#include "core/LegacyCollection.h"
#include "core/Messages.h"
#include "platform/files/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <new>
#include <sys/stat.h>

namespace velmora {
namespace {

// The reopen list holds at most this many paths, newest first.
constexpr int kReopenEntries = 5;

// Shows the steps of an operation's halves; the operation that owns the wait window hides it.
class WaitSteps {
public:
    WaitSteps(WaitObserver* wait, Msg title) : wait_(wait), title_(title) {}

    void Step(Msg text) const {
        if (wait_) wait_->ShowWait(title_, text);
    }

private:
    WaitObserver* wait_;
    Msg title_;
};

// Hides the wait window on every way out of a whole operation.
class HideWaitOnExit {
public:
    explicit HideWaitOnExit(WaitObserver* wait) : wait_(wait) {}
    ~HideWaitOnExit() {
        if (wait_) wait_->HideWait();
    }
    // Not copyable, so HideWait runs once per guard.
    HideWaitOnExit(const HideWaitOnExit&) = delete;
    HideWaitOnExit& operator=(const HideWaitOnExit&) = delete;

private:
    WaitObserver* wait_;
};

// A legacy file is told by the three characters after the last dot of its path.
bool IsLegacyPath(const QString& path) { return path.mid(path.lastIndexOf(u'.') + 1, 3) == u"vlm"; }

QString AbsolutePath(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

FileStamp StampOf(const QString& path) {
    struct stat status {};
    // An empty path or a failed stat gives the default stamp, which FileChangedOnDisk reads as no
    // change.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0) return {};
    return {std::int64_t(status.st_dev), std::int64_t(status.st_ino), std::int64_t(status.st_size),
            std::int64_t(status.st_mtim.tv_sec), std::int64_t(status.st_mtim.tv_nsec)};
}

}  // namespace

QString CollectionResult::MessageLine() const {
    // The line reads "message: path", with the error text in brackets when error is non-zero;
    // without a message it starts with ": ".
    QString line = (message ? MessageText(*message) : QString()) + ": " + path;
    if (error != 0) line += " (" + FileErrorText(error) + ')';
    return line;
}

// today_ supplies the day number for new, saved and merged headers; New starts the tree with only
// a header.
Collection::Collection(std::function<int()> today) : today_(std::move(today)) { New(); }

QString Collection::WindowTitle() const {
    const QString product = QStringLiteral("Velmora");
    return current_.isEmpty() ? product : product + " - " + current_;
}

bool Collection::FileChangedOnDisk() const {
    const FileStamp now = StampOf(current_);
    // A file that has vanished or cannot be stat'ed reports no change; only a readable file whose
    // device, inode, size or modification time differ does.
    return now != FileStamp{} && now != fileStamp_;
}

void Collection::New() {
    BeforeChange();
    tree_.Clear();
    tree_.Append(0, NewHeader(today_()));
    changed_ = false;
    current_.clear();
}

CollectionResult Collection::Open(const QString& path, WaitObserver* wait) {
    const HideWaitOnExit hide(wait);
    return TakeOpened(ReadForOpen(path, wait), wait);
}

OpenedFile Collection::ReadForOpen(const QString& path, WaitObserver* wait) {
    OpenedFile opened;
    opened.file = AbsolutePath(path);
    const WaitSteps steps(wait, Msg::Loading);
    steps.Step(Msg::ReadData);
    FileBytes bytes;
    // Bytes that fail LooksLikeCollection are refused before any parsing.
    if (!ReadFileBytes(opened.file, bytes) || !LooksLikeCollection(bytes)) {
        opened.result = {false, Msg::CannotOpenFile, opened.file};
        return opened;
    }
    try {
        CollectionReading reading = ParseCollection(std::move(bytes));
        steps.Step(Msg::BuildCollection);
        opened.tree = std::move(reading.tree);
        opened.tree.BuildChildIndex();
        // Taken after the read, as the reference FileChangedOnDisk compares against later.
        opened.stamp = StampOf(opened.file);
        // An incomplete parse still opens: ok stays true, the nodes read so far are kept, and
        // FileNotValid is reported alongside.
        if (!reading.complete) opened.result = {true, Msg::FileNotValid, opened.file};
    } catch (const std::bad_alloc&) {
        // Running out of memory drops the partial tree and fails the open.
        opened.tree.Clear();
        opened.result = {false, Msg::CannotOpenFile, opened.file};
    }
    return opened;
}

CollectionResult Collection::TakeOpened(OpenedFile opened, WaitObserver* wait) {
    // A failed read returns before BeforeChange, so the tree, path and stamp are untouched.
    if (!opened.result.ok) return opened.result;
    WaitSteps(wait, Msg::Loading).Step(Msg::RefreshWindow);
    BeforeChange();
    tree_ = std::move(opened.tree);
    changed_ = false;
    current_ = opened.file;
    fileStamp_ = opened.stamp;
    return opened.result;
}

CollectionResult Collection::Save(const QString& path, bool autoBackup, WaitObserver* wait) {
    const HideWaitOnExit hide(wait);
    // The header is refreshed with sums and today's day number before writing, and it stays
    // refreshed even if the write then fails.
    PrepareSave();
    return TakeSaved(WriteForSave(tree_, path, autoBackup, wait));
}

void Collection::PrepareSave() {
    BeforeChange();
    if (!tree_.IsEmpty()) tree_.SetText(0, SummedHeader(tree_, today_()));
}

SavedFile Collection::WriteForSave(const CollectionTree& tree, const QString& path, bool autoBackup,
                                   WaitObserver* wait) {
    SavedFile saved;
    saved.file = AbsolutePath(path);
    SafeFileWriter writer(saved.file);
    const auto failed = [&] {
        saved.result = {false, Msg::CannotSaveFile, saved.file, writer.Error()};
        return saved;
    };
    if (!writer.Open()) return failed();
    WaitSteps(wait, Msg::Saving).Step(Msg::PleaseWait);
    const bool written = WriteCollection(tree, [&](std::string_view block) { return writer.Write(block); });
    const QString backup = saved.file + u'~';
    // The backup name is the file name plus ~, passed without its folder; an empty name asks for
    // no backup.
    const auto outcome = written ? writer.Commit(autoBackup ? QFile::encodeName(QFileInfo(backup).fileName()) : QByteArray())
                                 : SafeFileWriter::Outcome::Failed;
    if (outcome == SafeFileWriter::Outcome::Failed) return failed();
    saved.stamp = StampOf(saved.file);
    // When the commit is done without the backup, the save still counts as ok but reports
    // CannotSaveFile with the backup path.
    saved.result = outcome == SafeFileWriter::Outcome::CommittedWithoutBackup
                       ? CollectionResult{true, Msg::CannotSaveFile, backup}
                       : CollectionResult{};
    return saved;
}

CollectionResult Collection::TakeSaved(SavedFile saved) {
    if (!saved.result.ok) return saved.result;
    changed_ = false;
    // The saved path becomes the current one, so saving under a new name switches the collection
    // to that file.
    current_ = saved.file;
    fileStamp_ = saved.stamp;
    return saved.result;
}

CollectionResult Collection::Import(const QString& path, WaitObserver* wait) {
    const HideWaitOnExit hide(wait);
    return TakeImported(ReadForImport(path, wait), wait);
}

ImportedFile Collection::ReadForImport(const QString& path, WaitObserver* wait) {
    ImportedFile imported;
    const QString file = AbsolutePath(path);
    const CollectionResult failed{false, Msg::CannotImportFile, file};
    // Legacy is decided by the path alone, and legacy bytes skip LooksLikeCollection; a false
    // return from their own Read fails the import.
    const bool legacy = IsLegacyPath(path);
    FileBytes bytes;
    if (!ReadFileBytes(file, bytes) || (!legacy && !LooksLikeCollection(bytes))) {
        imported.result = failed;
        return imported;
    }
    const WaitSteps steps(wait, Msg::Importing);
    steps.Step(Msg::LoadData);
    try {
        if (legacy) {
            LegacyCollection legacyFile;
            if (!legacyFile.Read(std::move(bytes))) {
                imported.result = failed;
                return imported;
            }
            steps.Step(Msg::ConvertData);
            if (!legacyFile.Convert(imported.buffer)) {
                // A failed conversion empties the buffer, so nothing partial reaches TakeImported.
                imported.buffer.Clear();
                imported.result = failed;
            }
        } else {
            // As with Open, the nodes read before a bad line are kept.
            CollectionReading reading = ParseCollection(std::move(bytes));
            if (!reading.complete) imported.result = {true, Msg::FileNotValid, file};
            imported.buffer = std::move(reading.tree);
        }
    } catch (const std::bad_alloc&) {
        imported.buffer.Clear();
        imported.result = failed;
    }
    return imported;
}

CollectionResult Collection::TakeImported(ImportedFile imported, WaitObserver* wait) {
    if (!imported.result.ok) return imported.result;
    BeforeChange();
    const WaitSteps steps(wait, Msg::Importing);
    steps.Step(Msg::CopyData);
    // The headers are merged first, and then the imported nodes are appended under the current
    // root.
    tree_.SetText(0, MergedHeader(tree_.Text(0), imported.buffer.Text(0), today_()));
    tree_.AppendChildren(0, std::move(imported.buffer));
    // These steps only update the wait window; no work happens between them.
    steps.Step(Msg::ClearBuffer);
    steps.Step(Msg::BuildCollection);
    steps.Step(Msg::RefreshWindow);
    // Unlike Open, an import marks the collection changed and keeps the current path.
    changed_ = true;
    return imported.result;
}

QStringList UpdatedReopenList(const QStringList& entries, const QString& path) {
    QStringList updated{path};
    for (const QString& entry : entries) {
        if (updated.size() == kReopenEntries) break;
        // Entries equal to the new path, ignoring case, are dropped: entries A, B, C, D, E, F with
        // path c give c, A, B, D, E.
        if (entry.compare(path, Qt::CaseInsensitive) != 0) updated.append(entry);
    }
    return updated;
}

}  // namespace velmora

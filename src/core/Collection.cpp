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

constexpr int kReopenEntries = 5;

// Shows the wait window for the lifetime of an operation.
class WaitSteps {
public:
  WaitSteps(WaitObserver* wait, Msg title, Msg text) : wait_(wait), title_(title) { Step(text); }
  ~WaitSteps() {
      if (wait_) wait_->HideWait();
    }
    WaitSteps(const WaitSteps&) = delete;
    WaitSteps& operator=(const WaitSteps&) = delete;

    void Step(Msg text) {
        if (wait_) wait_->ShowWait(title_, text);
    }

private:
    WaitObserver* wait_;
    Msg title_;
};

// A legacy file is told by the three characters after the last dot of its path.
bool IsLegacyPath(const QString& path) { return path.mid(path.lastIndexOf(u'.') + 1, 3) == u"vlm"; }

QString AbsolutePath(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// What tells one state of a file from another; all zero for a file that is not there.
std::array<std::int64_t, 5> FileStamp(const QString& path) {
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0) return {};
    return {std::int64_t(status.st_dev), std::int64_t(status.st_ino), std::int64_t(status.st_size),
            std::int64_t(status.st_mtim.tv_sec), std::int64_t(status.st_mtim.tv_nsec)};
}

}  // namespace

QString CollectionResult::MessageLine() const {
    QString line = (message ? MessageText(*message) : QString()) + ": " + path;
    if (error != 0) line += " (" + FileErrorText(error) + ')';
    return line;
}

Collection::Collection(std::function<int()> today) : today_(std::move(today)) { New(); }

QString Collection::WindowTitle() const {
    const QString product = QStringLiteral("Velmora");
    return current_.isEmpty() ? product : product + " - " + current_;
}

bool Collection::FileChangedOnDisk() const {
    const std::array<std::int64_t, 5> now = FileStamp(current_);
    return now != std::array<std::int64_t, 5>{} && now != fileStamp_;
}

void Collection::New() {
    tree_.Clear();
    tree_.Append(0, NewHeader(today_()));
    changed_ = false;
    current_.clear();
}

CollectionResult Collection::Open(const QString& path, WaitObserver* wait) {
    const QString file = AbsolutePath(path);
    WaitSteps steps(wait, Msg::Loading, Msg::ReadData);
    FileBytes bytes;
    if (!ReadFileBytes(file, bytes) || !LooksLikeCollection(bytes)) return {false, Msg::CannotOpenFile, file};
    tree_.Clear();
    try {
        CollectionReading reading = ParseCollection(std::move(bytes));
        steps.Step(Msg::BuildCollection);
        tree_ = std::move(reading.tree);
        steps.Step(Msg::RefreshWindow);
        changed_ = false;
        current_ = file;
        fileStamp_ = FileStamp(file);
        return reading.complete ? CollectionResult{} : CollectionResult{true, Msg::FileNotValid, file};
    } catch (const std::bad_alloc&) {
        New();
        return {false, Msg::CannotOpenFile, file};
    }
}

CollectionResult Collection::Save(const QString& path, bool autoBackup, WaitObserver* wait) {
    const QString file = AbsolutePath(path);
    SafeFileWriter writer(file);
    if (!writer.Open()) return {false, Msg::CannotSaveFile, file, writer.Error()};
    WaitSteps steps(wait, Msg::Saving, Msg::PleaseWait);
    if (!tree_.IsEmpty()) tree_.SetText(0, SummedHeader(tree_, today_()));
    const bool written = WriteCollection(tree_, [&](std::string_view block) { return writer.Write(block); });
    const QString backup = file + u'~';
    const auto outcome = written ? writer.Commit(autoBackup ? QFile::encodeName(QFileInfo(backup).fileName()) : QByteArray())
                                 : SafeFileWriter::Outcome::Failed;
    if (outcome == SafeFileWriter::Outcome::Failed) return {false, Msg::CannotSaveFile, file, writer.Error()};
    changed_ = false;
    current_ = file;
    fileStamp_ = FileStamp(file);
    if (outcome == SafeFileWriter::Outcome::CommittedWithoutBackup)
        return {true, Msg::CannotSaveFile, backup};
    return {};
}

CollectionResult Collection::Import(const QString& path, WaitObserver* wait) {
    const QString file = AbsolutePath(path);
    const CollectionResult failed{false, Msg::CannotImportFile, file};
    const bool legacy = IsLegacyPath(path);
    FileBytes bytes;
    if (!ReadFileBytes(file, bytes) || (!legacy && !LooksLikeCollection(bytes))) return failed;

    WaitSteps steps(wait, Msg::Importing, Msg::LoadData);
    importBuffer_.Clear();
    bool complete = true;
    try {
        if (legacy) {
            LegacyCollection legacyFile;
            if (!legacyFile.Read(std::move(bytes))) return failed;
            steps.Step(Msg::ConvertData);
            if (!legacyFile.Convert(importBuffer_)) {
                importBuffer_.Clear();
                return failed;
            }
        } else {
            // As with Open, the nodes read before a bad line are kept.
            CollectionReading reading = ParseCollection(std::move(bytes));
            complete = reading.complete;
            importBuffer_ = std::move(reading.tree);
        }
    } catch (const std::bad_alloc&) {
        importBuffer_.Clear();
        return failed;
    }

    steps.Step(Msg::CopyData);
    tree_.SetText(0, MergedHeader(tree_.Text(0), importBuffer_.Text(0), today_()));
    tree_.AppendChildren(0, std::move(importBuffer_));
    steps.Step(Msg::ClearBuffer);
    importBuffer_.Clear();
    steps.Step(Msg::BuildCollection);
    steps.Step(Msg::RefreshWindow);
    changed_ = true;
    return complete ? CollectionResult{} : CollectionResult{true, Msg::FileNotValid, file};
}

QStringList UpdatedReopenList(const QStringList& entries, const QString& path) {
    QStringList updated{path};
    for (const QString& entry : entries) {
        if (updated.size() == kReopenEntries) break;
        if (entry.compare(path, Qt::CaseInsensitive) != 0) updated.append(entry);
    }
    return updated;
}

}  // namespace velmora

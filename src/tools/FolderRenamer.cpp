#include "tools/FolderRenamer.h"

#include "audio/AudioFormats.h"
#include "platform/FileAttributes.h"
#include "platform/Text.h"
#include "scan/FolderListing.h"
#include "tools/NameBuilder.h"
#include "tools/TagFields.h"


#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

std::string_view View(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

bool Exists(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

}  // namespace

bool IsRenamerFile(const QByteArray& name) {
    const AudioFormat format = AudioFormatOfName(View(name));
    return format == AudioFormat::kMpegAudio || format == AudioFormat::kMpegPlus;
}

QByteArray TypedFileName(const QByteArray& currentName, const QByteArray& typed) {
    const QByteArray extension = FileExtension(currentName);
    return AsciiLowerCopy(View(FileExtension(typed))) == AsciiLowerCopy(View(extension)) ? typed : typed + extension;
}

int FolderRenamer::Load(const QByteArray& folder,
                        const std::function<void(std::size_t done, std::size_t total)>& progress) {
    folder_ = folder;
    entries_.clear();
    changedCount_ = 0;
    FolderListing listing;
    if (const int error = ListFolderAt(folder, listing); error != 0) return error;
    std::vector<QByteArray> names;
    for (const FolderEntry& file : listing.files) {
        if (IsRenamerFile(file.diskName)) names.push_back(file.diskName);
    }
    const std::map<QByteArray, QByteArray> initialNames = journal_.InitialNames(folder);
    TagFieldReader reader(preferTag_);
    entries_.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        RenameEntry entry{names[i], reader.Read(folder + '/' + names[i], 0, int(i + 1)), {}};
        if (const auto found = initialNames.find(entry.name); found != initialNames.end()) {
            entry.initialName = found->second;
            ++changedCount_;
        }
        entries_.push_back(std::move(entry));
        if (progress) progress(i + 1, names.size());
    }
    return 0;
}

RenameResult FolderRenamer::PlanRename(std::size_t index, std::string_view pattern, const ReplacementTable& table) const {
    const RenameEntry& entry = entries_[index];
    const std::optional<QByteArray> built = BuildFileName(entry.name, entry.texts, pattern, table);
    if (!built) return {RenameOutcome::kRefused, {}, 0};
    if (LocaleSameText(View(*built), View(entry.name))) return {RenameOutcome::kUnchanged, *built, 0};
    return {RenameOutcome::kRenamed, *built, 0};
}

RenameResult FolderRenamer::RenameByPattern(std::size_t index, std::string_view pattern, const ReplacementTable& table) {
    if (!Exists(PathOf(index))) return {RenameOutcome::kMissing, {}, ENOENT};
    const RenameResult plan = PlanRename(index, pattern, table);
    return plan.outcome == RenameOutcome::kRenamed ? RenameTo(index, plan.newName) : plan;
}

RenameResult FolderRenamer::RenameTo(std::size_t index, const QByteArray& newName) {
    RenameEntry& entry = entries_[index];
    if (!IsNameInFolder(newName)) return {RenameOutcome::kRefused, newName, 0};
    const QByteArray path = PathOf(index);
    if (!Exists(path)) return {RenameOutcome::kMissing, newName, ENOENT};
    if (newName == entry.name) return {RenameOutcome::kUnchanged, newName, 0};
    ClearReadOnly(path);
    if (const int error = journal_.Rename(folder_, entry.name, newName); error != 0) {
        return {RenameOutcome::kFailed, newName, error};
    }
    if (!entry.Changed()) {
        entry.initialName = entry.name;
        ++changedCount_;
    }
    entry.name = newName;
    if (entry.name == entry.initialName) {
        entry.initialName.clear();
        --changedCount_;
    }
    return {RenameOutcome::kRenamed, newName, 0};
}

RenameResult FolderRenamer::Restore(std::size_t index) {
    const RenameEntry& entry = entries_[index];
    if (!entry.Changed()) return {RenameOutcome::kUnchanged, entry.name, 0};
    const QByteArray initialName = entry.initialName;  // the rename clears the entry's copy
    return RenameTo(index, initialName);
}

int FolderRenamer::Delete(std::size_t index) {
    const QByteArray path = PathOf(index);
    ClearReadOnly(path);
    if (::unlink(path.constData()) != 0) return errno;
    if (entries_[index].Changed()) --changedCount_;
    entries_.erase(entries_.begin() + std::ptrdiff_t(index));
    return 0;
}

}  // namespace velmora

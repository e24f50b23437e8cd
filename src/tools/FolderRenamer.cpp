#include "tools/FolderRenamer.h"

#include "audio/AudioFormats.h"
#include "platform/Text.h"
#include "platform/files/FolderListing.h"
#include "platform/files/NameChanges.h"
#include "tools/NameBuilder.h"
#include "tools/TagFields.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

std::string_view View(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

bool Exists(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

// A progress that keeps the one result it hears.
RenameProgress KeepResult(RenameResult& kept) {
    return [&kept](std::size_t, const RenameResult& result) {
        kept = result;
        return true;
    };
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
    if (const int error = ListFolderAt(folder, listing, IsAudioFileName); error != 0) return error;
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

RenameResult FolderRenamer::PlanRenameTo(std::size_t index, const QByteArray& newName) const {
    if (!IsNameInFolder(newName)) return {RenameOutcome::kRefused, newName, 0};
    if (newName == entries_[index].name) return {RenameOutcome::kUnchanged, newName, 0};
    return {RenameOutcome::kRenamed, newName, 0};
}

RenameResult FolderRenamer::PlanRestore(std::size_t index) const {
    const RenameEntry& entry = entries_[index];
    if (!entry.Changed()) return {RenameOutcome::kUnchanged, entry.name, 0};
    return PlanRenameTo(index, entry.initialName);
}

void FolderRenamer::RenameByPattern(const std::vector<std::size_t>& indexes, std::string_view pattern,
                                    const ReplacementTable& table, const RenameProgress& progress) {
    std::vector<PlannedRename> plans;
    plans.reserve(indexes.size());
    for (const std::size_t index : indexes) {
        RenameResult plan = PlanRename(index, pattern, table);
        if (plan.outcome == RenameOutcome::kRenamed) {
            plan = PlanRenameTo(index, plan.newName);  // a file gone is found when the rename is prepared
        } else if (!Exists(PathOf(index))) {
            plan = {RenameOutcome::kMissing, {}, ENOENT};
        }
        plans.push_back({index, std::move(plan)});
    }
    MakeRenames(plans, progress);
}

void FolderRenamer::Restore(const std::vector<std::size_t>& indexes, const RenameProgress& progress) {
    std::vector<PlannedRename> plans;
    plans.reserve(indexes.size());
    for (const std::size_t index : indexes) plans.push_back({index, PlanRestore(index)});
    MakeRenames(plans, progress);
}

RenameResult FolderRenamer::MakeRename(std::size_t index, const RenameResult& plan) {
    std::vector<PlannedRename> plans{{index, plan}};
    RenameResult made;
    MakeRenames(plans, KeepResult(made));
    return made;
}

RenameResult FolderRenamer::RenameByPattern(std::size_t index, std::string_view pattern, const ReplacementTable& table) {
    RenameResult made;
    RenameByPattern({index}, pattern, table, KeepResult(made));
    return made;
}

RenameResult FolderRenamer::RenameTo(std::size_t index, const QByteArray& newName) {
    return MakeRename(index, PlanRenameTo(index, newName));
}

RenameResult FolderRenamer::Restore(std::size_t index) { return MakeRename(index, PlanRestore(index)); }

void FolderRenamer::MakeRenames(std::vector<PlannedRename>& plans, const RenameProgress& progress) {
    // The batch works in the folder held open: short lookups, and no path too long to reach.
    const std::shared_ptr<FolderHandle> folder = OpenFolderAt(folder_);
    const int openError = folder ? 0 : errno;
    std::vector<JournalRename> renames;
    std::vector<std::size_t> planOf;  // of each rename
    for (std::size_t i = 0; i < plans.size(); ++i) {
        RenameResult& result = plans[i].result;
        if (result.outcome != RenameOutcome::kRenamed) continue;
        if (!folder) {
            result = {RenameOutcome::kFailed, result.newName, openError};
            continue;
        }
        const QByteArray& name = entries_[plans[i].index].name;
        struct stat status {};
        if (::fstatat(folder->Fd(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            result = {RenameOutcome::kMissing, result.newName, ENOENT};
            continue;
        }
        renames.push_back({name, result.newName, status.st_ino});
        planOf.push_back(i);
    }
    std::size_t heard = 0;
    bool goOn = true;
    const auto tellUpTo = [&](std::size_t end) {
        for (; goOn && heard < end; ++heard) goOn = progress(plans[heard].index, plans[heard].result);
        return goOn;
    };
    const auto nextRenameOrEnd = [&](std::size_t rename) { return rename < planOf.size() ? planOf[rename] : plans.size(); };
    if (!tellUpTo(nextRenameOrEnd(0)) || renames.empty()) return;
    const int journalError = journal_.RenameAll(folder_, *folder, renames, [&](std::size_t rename, int error) {
        PlannedRename& plan = plans[planOf[rename]];
        if (error == 0) {
            NoteRenamed(entries_[plan.index], plan.result.newName);
        } else {
            plan.result = {RenameOutcome::kFailed, plan.result.newName, error};
        }
        return tellUpTo(nextRenameOrEnd(rename + 1));
    });
    if (journalError == 0) return;
    for (const std::size_t i : planOf) plans[i].result = {RenameOutcome::kFailed, plans[i].result.newName, journalError};
    tellUpTo(plans.size());
}

void FolderRenamer::NoteRenamed(RenameEntry& entry, const QByteArray& newName) {
    if (!entry.Changed()) {
        entry.initialName = entry.name;
        ++changedCount_;
    }
    entry.name = newName;
    if (entry.name == entry.initialName) {
        entry.initialName.clear();
        --changedCount_;
    }
}

int FolderRenamer::Delete(std::size_t index) {
    const std::shared_ptr<FolderHandle> folder = OpenFolderAt(folder_);
    if (!folder) return errno;
    if (const int error = RemoveNameAt(folder->Fd(), entries_[index].name.constData())) return error;
    if (entries_[index].Changed()) --changedCount_;
    entries_.erase(entries_.begin() + std::ptrdiff_t(index));
    return 0;
}

}  // namespace velmora

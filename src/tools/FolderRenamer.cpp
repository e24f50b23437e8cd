/*
 * Loads a folder's MPEG audio and MPEG plus files, with their tag fields and the journal's earlier
 * names, into entries, then plans and makes renames on them. Plan methods are const and only
 * produce a RenameResult; the making methods pass plans to MakeRenames, which renames through the
 * journal in the folder held open and reports each plan's result in order. Restores are ordered
 * first so that no file takes a name before its holder has left it, and a ring of such waits is
 * broken by moving one file to a temporary name. changedCount_ counts the entries whose Changed()
 * is true, and each method that changes entries keeps it in step.
 */
#include "tools/FolderRenamer.h"

#include "audio/AudioFormats.h"
#include "platform/BytesView.h"
#include "platform/Text.h"
#include "platform/files/FileLocation.h"
#include "platform/files/FolderListing.h"
#include "platform/files/NameChanges.h"
#include "tools/NameBuilder.h"
#include "tools/TagFields.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

bool Exists(const QByteArray& path) {
    // lstat does not follow links, so a dangling link still counts as existing.
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

// A name for a file to step aside to, free in the folder and among the names a batch gives:
// "<stem> (restoring).<ext>", numbered when taken.
QByteArray TemporaryName(const QByteArray& folder, const QByteArray& name, const std::map<QByteArray, std::size_t>& given) {
    const QByteArray extension = FileExtension(name);
    QByteArray stem = name.left(name.size() - extension.size());
    // For stem S and extension E, this tries "S (restoring)E", then "S (restoring 2)E", and so on,
    // skipping names the batch will give out as well as names already on disk.
    for (int number = 1;; ++number) {
        const QByteArray suffix = " (restoring" + (number == 1 ? QByteArray() : ' ' + QByteArray::number(number)) + ')';
        // When the name would exceed NAME_MAX, the stem is dropped for this and every later
        // number, leaving only the suffix and extension.
        if (stem.size() + suffix.size() + extension.size() > NAME_MAX) stem.clear();
        const QByteArray candidate = stem + suffix + extension;
        if (!given.count(candidate) && !Exists(folder + '/' + candidate)) return candidate;
    }
}

// A progress that keeps the one result it hears.
RenameProgress KeepResult(RenameResult& kept) {
    // The result is written through the captured reference, so the caller's variable must outlive
    // every use. Returning true always asks for more.
    return [&kept](std::size_t, const RenameResult& result) {
        kept = result;
        return true;
    };
}

}  // namespace

bool IsRenamerFile(const QByteArray& name) {
    const AudioFormat format = AudioFormatOfName(BytesView(name));
    return format == AudioFormat::kMpegAudio || format == AudioFormat::kMpegPlus;
}

QByteArray TypedFileName(const QByteArray& currentName, const QByteArray& typed) {
    const QByteArray extension = FileExtension(currentName);
    // The current extension is appended unless the typed name already ends in it, compared
    // case-blind in ASCII. For example, with "a.mp3" current, "b.MP3" stays as typed, and "b"
    // gains the extension.
    return AsciiLowerCopy(BytesView(FileExtension(typed))) == AsciiLowerCopy(BytesView(extension)) ? typed : typed + extension;
}

RenamerFolder ReadRenamerFolder(const QByteArray& folder, RenameJournal& journal, int preferTag,
                                const LoadProgress& progress) {
    RenamerFolder read;
    read.path = folder;
    const std::shared_ptr<const FolderHandle> opened = OpenFolderAt(folder);
    if (!opened) {
        // The open failure is reported through errno, and the result holds no entries.
        read.error = errno;
        return read;
    }
    FolderListing listing;
    if ((read.error = ListFolder(*opened, listing, IsAudioFileName)) != 0) return read;
    std::vector<QByteArray> names;
    for (const FolderEntry& file : listing.files) {
        // The listing is filtered twice: to audio names, then to the two formats this tool
        // renames.
        if (IsRenamerFile(file.diskName)) names.push_back(file.diskName);
    }
    read.journal = journal.Read(folder);
    // The earlier names are moved out and the member is cleared, since a moved-from map has no
    // guaranteed contents. Each entry takes its earlier name by its current name.
    const std::map<QByteArray, QByteArray> initialNames = std::move(read.journal.initialNames);
    read.journal.initialNames.clear();
    TagFieldReader reader(preferTag);
    read.entries.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        RenameEntry entry{names[i], reader.Read(FileLocation(opened, ChildPath(folder, names[i])), 0, int(i + 1)), {}};
        if (const auto found = initialNames.find(entry.name); found != initialNames.end()) {
            entry.initialName = found->second;
        }
        read.entries.push_back(std::move(entry));
        // Progress hears the count done and the total after each file.
        if (progress) progress(i + 1, names.size());
    }
    return read;
}

int FolderRenamer::Load(const QByteArray& folder, const LoadProgress& progress) {
    // The previous folder is replaced even when loading fails, leaving an empty entry list with
    // the error set.
    Adopt(ReadRenamerFolder(folder, journal_, preferTag_, progress));
    return folder_.error;
}

void FolderRenamer::Adopt(RenamerFolder folder) {
    folder_ = std::move(folder);
    changedCount_ = int(std::count_if(folder_.entries.begin(), folder_.entries.end(),
                                      [](const RenameEntry& entry) { return entry.Changed(); }));
}

RenameResult FolderRenamer::PlanRename(std::size_t index, std::string_view pattern, const ReplacementTable& table) const {
    const RenameEntry& entry = folder_.entries[index];
    const std::optional<QByteArray> built = BuildFileName(entry.name, entry.texts, pattern, table);
    // Refused when BuildFileName produces nothing for this entry.
    if (!built) return {RenameOutcome::kRefused, {}, 0};
    // Here, equality is LocaleSameText, so a built name that counts as the same text is unchanged;
    // PlanRenameTo compares bytes instead, so a change of case alone is a rename there.
    if (LocaleSameText(BytesView(*built), BytesView(entry.name))) return {RenameOutcome::kUnchanged, *built, 0};
    return {RenameOutcome::kRenamed, *built, 0};
}

RenameResult FolderRenamer::PlanRenameTo(std::size_t index, const QByteArray& newName) const {
    if (!IsNameInFolder(newName)) return {RenameOutcome::kRefused, newName, 0};
    if (newName == folder_.entries[index].name) return {RenameOutcome::kUnchanged, newName, 0};
    return {RenameOutcome::kRenamed, newName, 0};
}

RenameResult FolderRenamer::PlanRestore(std::size_t index) const {
    const RenameEntry& entry = folder_.entries[index];
    // An entry that is not Changed has nothing to restore. Otherwise, its initial name goes
    // through the same checks as a typed name.
    if (!entry.Changed()) return {RenameOutcome::kUnchanged, entry.name, 0};
    return PlanRenameTo(index, entry.initialName);
}

RenameResult FolderRenamer::PlanBatchRename(std::size_t index, std::string_view pattern,
                                            const ReplacementTable& table) const {
    const RenameResult plan = PlanRename(index, pattern, table);
    // A file gone is found when its rename is prepared.
    if (plan.outcome == RenameOutcome::kRenamed) return PlanRenameTo(index, plan.newName);
    // A file that gets no rename is checked here instead; a pattern rename does no ordering, so a
    // name held by another file in the batch makes that rename fail.
    if (!Exists(PathOf(index))) return {RenameOutcome::kMissing, {}, ENOENT};
    return plan;
}

void FolderRenamer::RenameByPattern(const std::vector<std::size_t>& indexes, std::string_view pattern,
                                    const ReplacementTable& table, const RenameProgress& progress) {
    std::vector<PlannedRename> plans;
    plans.reserve(indexes.size());
    for (const std::size_t index : indexes) plans.push_back({index, PlanBatchRename(index, pattern, table)});
    MakeRenames(plans, progress);
}

void FolderRenamer::PlanRenamesByPattern(const std::vector<std::size_t>& indexes, std::string_view pattern,
                                         const ReplacementTable& table, const RenameProgress& progress) const {
    // This previews the batch without touching the disk. given holds names that earlier plans
    // take, and freed holds names they give up, so a later plan may take a freed name but not one
    // already given. For example, with A to B listed before B to C, A's plan fails with EEXIST,
    // since B is still on disk; with B to C first, both pass.
    std::set<QByteArray> given, freed;  // names the renames before took and gave up
    const auto taken = [&](const QByteArray& name) {
        return given.count(name) || (!freed.count(name) && Exists(folder_.path + '/' + name));
    };
    for (const std::size_t index : indexes) {
        RenameResult plan = PlanBatchRename(index, pattern, table);
        if (plan.outcome == RenameOutcome::kRenamed) {
            if (taken(plan.newName)) {
                plan = {RenameOutcome::kFailed, plan.newName, EEXIST};
            } else {
                const QByteArray& name = folder_.entries[index].name;
                given.erase(name);
                freed.insert(name);
                given.insert(plan.newName);
            }
        }
        // A false from progress ends the preview.
        if (!progress(index, plan)) return;
    }
}

void FolderRenamer::Restore(const std::vector<std::size_t>& indexes, const RenameProgress& progress) {
    std::vector<PlannedRename> plans;
    plans.reserve(indexes.size());
    for (const std::size_t index : indexes) plans.push_back({index, PlanRestore(index)});
    // Restores, unlike pattern renames, are reordered, because a file's earlier name is often the
    // current name of another file in the batch.
    plans = OrderRestores(std::move(plans));
    MakeRenames(plans, progress);
}

std::vector<FolderRenamer::PlannedRename> FolderRenamer::OrderRestores(std::vector<PlannedRename> plans) const {
    std::map<QByteArray, std::size_t> holders;  // a name now, and the plan renaming its file
    for (std::size_t i = 0; i < plans.size(); ++i) {
        // Only plans that rename can free a name, so only they are holders.
        if (plans[i].result.outcome == RenameOutcome::kRenamed) holders[folder_.entries[plans[i].index].name] = i;
    }
    // Each plan waits for at most one other: the one whose file has its name now.
    const auto awaited = [&](std::size_t i) -> std::optional<std::size_t> {
        if (plans[i].result.outcome != RenameOutcome::kRenamed) return std::nullopt;
        const auto holder = holders.find(plans[i].result.newName);
        if (holder == holders.end() || holder->second == i) return std::nullopt;
        return holder->second;
    };
    std::map<QByteArray, std::size_t> given;  // names the batch gives: no temporary name may take one
    // Every plan's new name is reserved, whatever its outcome, and each temporary name is added as
    // it is chosen, so two ring breaks never pick the same one.
    for (std::size_t i = 0; i < plans.size(); ++i) given[plans[i].result.newName] = i;
    enum class State { kWaiting, kOnTheWay, kPlaced };
    std::vector<State> states(plans.size(), State::kWaiting);
    std::vector<PlannedRename> ordered;
    ordered.reserve(plans.size());
    for (std::size_t start = 0; start < plans.size(); ++start) {
        std::vector<std::size_t> way;  // each waits for the next
        std::optional<std::size_t> at = start;
        // This follows the waits from start, marking each plan on the way, until a plan with no
        // wait, one already placed, or one already on this way.
        for (; at && states[*at] == State::kWaiting; at = awaited(*at)) {
            states[*at] = State::kOnTheWay;
            way.push_back(*at);
        }
        if (at && states[*at] == State::kOnTheWay) {
            // A ring: the file the way came back to steps aside first, so the others can follow.
            PlannedRename& aside = plans[*at];
            const RenameEntry& entry = folder_.entries[aside.index];
            aside.from = TemporaryName(folder_.path, entry.name, given);
            given[aside.from] = *at;
            ordered.push_back({aside.index, {RenameOutcome::kRenamed, aside.from, 0}, {}, true});
        }
        // The way is pushed in reverse, so each plan comes after the one it waits for. The
        // stepping plan is pushed by reference after its from is set, so the copy carries the
        // temporary name.
        for (auto i = way.rbegin(); i != way.rend(); ++i) {
            states[*i] = State::kPlaced;
            ordered.push_back(plans[*i]);
        }
    }
    return ordered;
}

RenameResult FolderRenamer::MakeRename(std::size_t index, const RenameResult& plan) {
    std::vector<PlannedRename> plans{{index, plan}};
    RenameResult made;
    // This gives the single plan's result, as heard through progress.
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
    const std::shared_ptr<FolderHandle> folder = OpenFolderAt(folder_.path);
    const int openError = folder ? 0 : errno;
    std::vector<JournalRename> renames;
    std::vector<std::size_t> planOf;  // of each rename
    for (std::size_t i = 0; i < plans.size(); ++i) {
        RenameResult& result = plans[i].result;
        if (result.outcome != RenameOutcome::kRenamed) continue;
        if (!folder) {
            // Without the open folder, each pending rename fails with the open error.
            result = {RenameOutcome::kFailed, result.newName, openError};
            continue;
        }
        // Only the name changes: a read-only file stays read-only, a link's target is untouched.
        const QByteArray& name = folder_.entries[plans[i].index].name;
        struct stat status {};
        // AT_SYMLINK_NOFOLLOW checks the entry itself. Any failure counts the file as missing.
        if (::fstatat(folder->Fd(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            result = {RenameOutcome::kMissing, result.newName, ENOENT};
            continue;
        }
        // A plan restored out of a temporary name renames from that name; a step aside renames
        // from the current name.
        renames.push_back({plans[i].from.isEmpty() ? name : plans[i].from, result.newName, status.st_ino});
        planOf.push_back(i);
    }
    std::map<std::size_t, int> asideErrors;  // of entries that could not step aside
    std::size_t heard = 0;
    bool goOn = true;
    // Results are reported in plan order, up to the plan of the next pending rename. Steps aside
    // are never reported, and once progress returns false, nothing more is reported.
    const auto tellUpTo = [&](std::size_t end) {
        for (; goOn && heard < end; ++heard) {
            if (!plans[heard].stepsAside) goOn = progress(plans[heard].index, plans[heard].result);
        }
        return goOn;
    };
    const auto nextRenameOrEnd = [&](std::size_t rename) { return rename < planOf.size() ? planOf[rename] : plans.size(); };
    // Plans before the first rename are reported first; nothing goes to the journal if progress
    // stops there or if no rename remains.
    if (!tellUpTo(nextRenameOrEnd(0)) || renames.empty()) return;
    const int journalError = journal_.RenameAll(folder_.path, *folder, renames, [&](std::size_t rename, int error) {
        PlannedRename& plan = plans[planOf[rename]];
        if (error == 0) {
            // The entry changes only when the journal reports success for that rename.
            NoteRenamed(folder_.entries[plan.index], plan.result.newName);
        } else if (plan.stepsAside) {
            asideErrors[plan.index] = error;
        } else {
            const auto aside = asideErrors.find(plan.index);
            // When the entry's step aside failed earlier, its final rename is reported with that
            // first error rather than its own.
            plan.result = {RenameOutcome::kFailed, plan.result.newName, aside == asideErrors.end() ? error : aside->second};
        }
        return tellUpTo(nextRenameOrEnd(rename + 1));
    });
    if (journalError == 0) return;
    // A journal error marks every planned rename as failed. Only the plans not yet heard are then
    // reported.
    for (const std::size_t i : planOf) plans[i].result = {RenameOutcome::kFailed, plans[i].result.newName, journalError};
    tellUpTo(plans.size());
}

void FolderRenamer::NoteRenamed(RenameEntry& entry, const QByteArray& newName) {
    // Example: an unchanged "a" renamed to "b" keeps "a" as its initial name and adds one to the
    // count; renaming it back to "a" clears the initial name and takes one off. A step aside
    // followed by a restore therefore balances.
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

int FolderRenamer::DeleteFile(std::size_t index) const {
    const std::shared_ptr<FolderHandle> folder = OpenFolderAt(folder_.path);
    if (!folder) return errno;
    // Only the file goes; its entry stays until RemoveEntry, which shifts every later index down
    // by one.
    return RemoveNameAt(folder->Fd(), folder_.entries[index].name.constData());
}

void FolderRenamer::RemoveEntry(std::size_t index) {
    if (folder_.entries[index].Changed()) --changedCount_;
    folder_.entries.erase(folder_.entries.begin() + std::ptrdiff_t(index));
}

}  // namespace velmora

#pragma once

// The file renamer's work on one folder: its MPEG audio and MPEGplus files with their tag
// texts, renames by pattern or by a typed name, and restoring initial names. Every rename goes
// through the rename journal, so a file's initial name is known again when the folder is loaded
// later. A rename never replaces a file and never moves one out of the folder. Renames and
// deletes change names only: no file's permissions, and never the target of a link.

#include "core/RecordCodec.h"
#include "tools/FilterTable.h"
#include "tools/RenameJournal.h"

#include <QByteArray>

#include <functional>
#include <string_view>
#include <vector>

namespace velmora {

struct RenameEntry {
    QByteArray name;         // the file's name now, as the file system spells it
    RecordTextFields texts;  // title, artist, album, track, year, comment
    QByteArray initialName;  // the name before this renamer changed it; empty while unchanged
    bool Changed() const { return !initialName.isEmpty(); }
};

enum class RenameOutcome {
    kRenamed,
    kUnchanged,  // the built name is the current one, letter case aside
    kRefused,    // the built name would be empty or leave the folder
    kMissing,    // the file no longer exists
    kFailed,     // the system refused the rename (an existing target, for example)
};

struct RenameResult {
    RenameOutcome outcome = RenameOutcome::kFailed;
    QByteArray newName;  // the name asked for (empty when none could be built)
    int error = 0;       // the errno value of a failed rename
};

// Hears an entry's result as soon as it is known, in the order the renames are made (the order
// of the entries asked for, except that a restore frees each name before giving it back);
// answering false leaves the entries after it as they are, unheard.
using RenameProgress = std::function<bool(std::size_t index, const RenameResult& result)>;

// True for the files the renamer lists: "*.mpa;*.mp1;*.mp2;*.mp3;*.mp+;*.mpc", case ignored.
bool IsRenamerFile(const QByteArray& name);

// The name a typed name renames to: the current extension is appended when the typed one
// differs from it (compared in lower case).
QByteArray TypedFileName(const QByteArray& currentName, const QByteArray& typed);

using LoadProgress = std::function<void(std::size_t done, std::size_t total)>;

// A folder as the renamer lists it.
struct RenamerFolder {
    QByteArray path;
    int error = 0;  // the errno value of a folder that cannot be read (no entries then)
    std::vector<RenameEntry> entries;
    FolderJournal journal;  // what the journal knows of it, initial names aside (in the entries)
};

// Lists the folder's files in name order with their tags and the initial names the journal
// knows; progress hears each file done. It only reads (the journal may be compacted), so it can
// run on any thread.
RenamerFolder ReadRenamerFolder(const QByteArray& folder, RenameJournal& journal, int preferTag,
                                const LoadProgress& progress = {});

class FolderRenamer {
public:
    FolderRenamer(RenameJournal& journal, int preferTag) : journal_(journal), preferTag_(preferTag) {}

    // ReadRenamerFolder, then Adopt; 0, or the errno value of a folder that cannot be read.
    int Load(const QByteArray& folder, const LoadProgress& progress = {});
    // Takes over a folder read.
    void Adopt(RenamerFolder folder);

    const QByteArray& Folder() const { return folder_.path; }
    const FolderJournal& Journal() const { return folder_.journal; }
    const std::vector<RenameEntry>& Entries() const { return folder_.entries; }
    int ChangedCount() const { return changedCount_; }
    QByteArray PathOf(std::size_t index) const { return folder_.path + '/' + folder_.entries[index].name; }

    // What RenameByPattern would do, without touching the file: kRefused, kUnchanged or kRenamed.
    RenameResult PlanRename(std::size_t index, std::string_view pattern, const ReplacementTable& table) const;
    RenameResult RenameByPattern(std::size_t index, std::string_view pattern, const ReplacementTable& table);
    RenameResult RenameTo(std::size_t index, const QByteArray& newName);
    // Nothing happens (kUnchanged) for an entry without an initial name.
    RenameResult Restore(std::size_t index);
    // The same for several entries, as one batch of the journal (written and flushed once
    // before the renames and once after them). Pattern renames are made in the order asked for.
    // Restores are ordered so that each name is free before it is given back: a file whose
    // initial name another of the batch carries waits for it, and a ring of such files (two
    // that swapped names) goes through a temporary name.
    void RenameByPattern(const std::vector<std::size_t>& indexes, std::string_view pattern,
                         const ReplacementTable& table, const RenameProgress& progress);
    void Restore(const std::vector<std::size_t>& indexes, const RenameProgress& progress);
    // What the batch RenameByPattern would do, touching no file: a name that a file of the folder
    // would still have when its turn came makes that rename fail with EEXIST, as it would then.
    void PlanRenamesByPattern(const std::vector<std::size_t>& indexes, std::string_view pattern,
                              const ReplacementTable& table, const RenameProgress& progress) const;
    // Deletes the entry's file (a link itself, never its target); 0, else an errno value
    // (ENOENT for a file no longer there). The entry stays until RemoveEntry.
    int DeleteFile(std::size_t index) const;
    void RemoveEntry(std::size_t index);

private:
    struct PlannedRename {
        std::size_t index;
        RenameResult result;  // kRenamed: still to be made
        QByteArray from = {};     // the temporary name renamed from, when the file stepped aside first
        bool stepsAside = false;  // only takes the temporary name result.newName; not heard
    };
    // kRefused, kUnchanged, or kRenamed to be made.
    RenameResult PlanRenameTo(std::size_t index, const QByteArray& newName) const;
    // PlanRename as one rename of a batch: kRefused, kUnchanged, kMissing or kRenamed to be made.
    RenameResult PlanBatchRename(std::size_t index, std::string_view pattern, const ReplacementTable& table) const;
    RenameResult PlanRestore(std::size_t index) const;
    // The restores in the order that frees each name first, with the temporary names of rings.
    std::vector<PlannedRename> OrderRestores(std::vector<PlannedRename> plans) const;
    void MakeRenames(std::vector<PlannedRename>& plans, const RenameProgress& progress);
    RenameResult MakeRename(std::size_t index, const RenameResult& plan);
    void NoteRenamed(RenameEntry& entry, const QByteArray& newName);

    RenameJournal& journal_;
    int preferTag_;
    RenamerFolder folder_;
    int changedCount_ = 0;
};

}  // namespace velmora

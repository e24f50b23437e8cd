#pragma once

// The check tool: walks a folder tree of album folders, checks folder and file names, stream
// properties, tags every conforming MPEG audio file with an ID3v1 tag made from the names (and
// removes its ID3v2 tag), and writes each album's track list (.txt) and playlist (.m3u).
// A problem stops the rest of its folder; subfolders are checked first. Linked folders are not
// entered, a linked file is reported and left alone, and every change goes through the writer
// policy of the file-access module; nothing changes the process's current folder.

#include "platform/files/FolderHandle.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace velmora {

struct CheckProblem {
    QByteArray path;  // the folder's or the file's path
    // "Name", "Not Valid", "Property", "Tag Info" or "Extra files"; "Not readable" for a folder
    // that cannot be opened or listed
    QString kind;
    int error = 0;  // the reason, when a file or folder could not be read or written (FileErrorText)
};

// The kind, and the reason after a colon when there is one.
QString CheckProblemText(const CheckProblem& problem);

// The lines of an album's track list, from its rows: row 0 the album, then one per file.
struct CheckReportRow {
    QString name, size, duration, rate;
};

// How much a check examined: every folder it entered or failed to enter, and those of them with a
// problem of their own.
struct CheckSummary {
    int folders = 0;
    int foldersWithProblems = 0;
};

// "12 folders checked, 2 with problems".
QString CheckSummaryText(const CheckSummary& summary);

class CheckTool {
public:
    // Hears each folder as it is examined.
    std::function<void(const QByteArray& folder)> OnFolder;

    // Checks the folder and, first, its subfolders; the problems found, in order. The album name
    // of the folder comes from the folder itself, however the path names it ("Album/", ".").
    std::vector<CheckProblem> Check(const QByteArray& folder);
    // What the last Check examined.
    const CheckSummary& Summary() const { return summary_; }

private:
    struct Place;
    void CheckFolder(const Place& place, const std::shared_ptr<FolderHandle>& handle, std::vector<CheckProblem>& problems);

    CheckSummary summary_;
};

}  // namespace velmora

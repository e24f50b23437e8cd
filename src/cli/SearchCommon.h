#pragma once

// What the search verbs share: the collection they read (never changed), the optional drive
// searched instead of it, the printing of a result window's rows and the saving of its list.

#include "cli/OutputFormats.h"
#include "core/Collection.h"
#include "platform/Settings.h"
#include "search/ResultTexts.h"
#include "search/SearchScope.h"

#include <QByteArray>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

// The options every search verb takes besides its own.
struct SearchTarget {
    QByteArray collection;
    std::optional<QByteArray> drive;
    std::optional<QString> saveTo;
    std::optional<OutputFormat> format = OutputFormat::Tsv;
};

// Takes --drive PATH, --save OUT and --format tsv|csv|json at index i (advancing it); false when
// the argument is none of them or names no format.
bool TakeTargetOption(const QList<QByteArray>& arguments, qsizetype& i, SearchTarget& target);

// "all", "folders" or "files" as a scope; false for any other word.
bool ParseScopeWord(const QByteArray& word, SearchScope& scope);

// The opened collection or, for a drive search, the drive scanned into a tree of its own (the
// collection is only read).
class SearchSession {
public:
    // Opens the collection and scans the drive; on failure prints the message and sets `exitCode`.
    SearchSession(const SearchTarget& target, const Settings& settings);
    std::optional<int> exitCode;

    // The tree searched from position 1 (after its header).
    const CollectionTree& Tree() const { return driveTree_.IsEmpty() ? collection_.Tree() : driveTree_; }
    ResultTexts Texts(const Settings& settings) const;
    const QString& DriveRoot() const { return driveRoot_; }

private:
    Collection collection_;
    CollectionTree driveTree_;
    QString driveRoot_;
};

// The caption line and one tab-separated line per row, or the rows' records as CSV or JSON; the
// exit code, 0 or a failed write's.
int PrintResults(const SearchTarget& target, const QString& caption, const std::vector<ResultColumnSpec>& columns,
                 const ResultTexts& texts, const std::vector<Position>& rows);
// One tab-separated line per row, the columns' texts in order.
void PrintRows(const std::vector<ResultColumnSpec>& columns, const ResultTexts& texts,
               const std::vector<Position>& rows);
// One line of tab-separated fields.
void PrintLine(const QStringList& fields);
// Exit code for an empty result: message 139 on stderr.
int NothingFound();
// Writes the list when --save was given; the exit code, 0 or the failure's.
int SaveIfAsked(const SearchTarget& target, const std::function<std::string()>& content);

}  // namespace velmora::cli

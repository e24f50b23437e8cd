#pragma once

// The output formats of the search verbs and dump: tab-separated lines as the windows show them,
// or the nodes' records as CSV (RFC 4180, UTF-8, a header row) or as a JSON array of objects,
// for spreadsheets and scripts. Every field has a name that says what it is: kind, name, path
// (the folder path within the volume), volume, and the record's numbers and texts.

#include "core/CollectionTree.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

enum class OutputFormat { Tsv, Csv, Json };

// Takes "--format tsv|csv|json" at index i, advancing it; false when the argument is another.
// An unknown format leaves `format` empty: a usage error.
bool TakeFormatOption(const QList<QByteArray>& arguments, qsizetype& i, std::optional<OutputFormat>& format);

// Writes nodes to stdout as CSV rows or JSON objects; `leadingKeys` name whole numbers that come
// first in every row (a duplicate group, a level).
class RecordOutput {
public:
    RecordOutput(OutputFormat format, const CollectionTree& tree, std::vector<std::string> leadingKeys = {});
    RecordOutput(const RecordOutput&) = delete;
    RecordOutput& operator=(const RecordOutput&) = delete;

    void Write(Position position, const std::vector<std::int64_t>& leadingValues = {});
    // Completes the output: exit code 0, or 1 with a message when stdout could not take it.
    int Finish();

private:
    void Flush();

    OutputFormat format_;
    const CollectionTree& tree_;
    std::vector<std::string> leadingKeys_;
    std::string buffer_;
    bool first_ = true;
};

}  // namespace velmora::cli

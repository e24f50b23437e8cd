#pragma once

// Builds the subtree of a new volume in the order a walk meets its contents: each folder opened,
// filled with subfolders and files, and closed. Totals are summed bottom-up as folders close; a
// folder without any file below it is removed again when it closes.

#include "core/CollectionTree.h"
#include "scan/FileAnalyser.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

class VolumeBuilder {
public:
    // Makes the volume the root (level 0) of the empty tree, with the name as its whole text.
    VolumeBuilder(CollectionTree& tree, std::string_view name);

    void OpenFolder(std::string_view name);
    void AddFile(std::string_view name, const FileRecordFields& fields);
    // A file record as it stands (kept from an earlier scan).
    void AddRecord(std::string_view record);
    void CloseFolder();

    // Completes the volume record with the day and the serial number. False, with the tree
    // emptied, when the volume holds no file.
    bool Finish(int day, std::int32_t serial);

private:
    struct Totals {
        std::int64_t size = 0, duration = 0, folders = 0, files = 0;
    };
    struct Folder {
        Position position;
        Totals totals;
    };

    static RecordNumberFields NumbersOf(const Totals& totals);
    void Count(const RecordNumberFields& numbers);

    CollectionTree& tree_;
    std::vector<Folder> open_;  // the volume first
};

}  // namespace velmora

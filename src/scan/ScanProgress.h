#pragma once

// What a running scan reports, on the thread that runs it. Each call replaces the previous text
// of its line; an observer shows them as it likes (the scan dialog's three lines, a terminal
// line) and must return quickly.

#include <string_view>

namespace velmora {

class ScanProgress {
public:
    virtual ~ScanProgress() = default;
    virtual void VolumeChanged(std::string_view name) = 0;
    // The folder being read, as a disk path.
    virtual void FolderChanged(std::string_view path) = 0;
    // The file being analysed, by its catalogue name; empty between folders.
    virtual void FileChanged(std::string_view name) = 0;
};

}  // namespace velmora

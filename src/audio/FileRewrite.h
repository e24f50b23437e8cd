#pragma once

// Safe rewriting of a user's audio file by SafeFileWriter: the new contents go to a temporary
// file in the same folder, are flushed to the disc and renamed over the original, so that at
// every instant the path names either the complete old file or the complete new one. The writer's
// rules hold: no symbolic link, no file of several hard links, no read-only file is rewritten,
// and a file another program changed meanwhile is left as it is.

#include "audio/AudioFile.h"

#include <cstdint>
#include <functional>

namespace velmora {

enum class RewriteResult {
    kDone,
    kCannotOpen,  // missing, not a regular file, or refused by the writer's rules
    kIoError,     // reading, writing, flushing or renaming failed; the original is untouched
};

struct RewriteOutcome {
    RewriteResult result;
    int error;  // why not done: an errno value or kFileChangedMeanwhile (FileErrors.h)
};

// Removes length bytes at offset (clipped to the file). The file keeps its permissions, extended
// attributes and, where allowed, its owner. progress, when set, hears the share of the file copied
// so far, 0..100.
RewriteOutcome RemoveFileRange(const FileLocation& path, std::int64_t offset, std::int64_t length,
                              const std::function<void(int percent)>& progress = {});

}  // namespace velmora

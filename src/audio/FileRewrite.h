#pragma once

// Safe rewriting of a user's audio file by SafeFileWriter: the new contents go to a temporary
// file in the same folder, are flushed to the disc and renamed over the original, so that at
// every instant the path names either the complete old file or the complete new one.

#include "audio/AudioFile.h"

#include <cstdint>
#include <functional>

namespace velmora {

enum class RewriteResult {
    kDone,
    kCannotOpen,  // missing, not a regular file, or not writable by this user
    kIoError,     // reading, writing, flushing or renaming failed; the original is untouched
};

// Removes length bytes at offset (clipped to the file). A symbolic link keeps pointing at the
// rewritten file; the file keeps its permissions and, where allowed, its owner. progress, when
// set, hears the share of the file copied so far, 0..100.
RewriteResult RemoveFileRange(const NativePath& path, std::int64_t offset, std::int64_t length,
                              const std::function<void(int percent)>& progress = {});

}  // namespace velmora

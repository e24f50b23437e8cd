#pragma once

// Why the writer policy left a file as it was. Its answers are errno values, two of them with a
// fixed meaning here, and one value of its own above every errno value:
//   ELOOP   the name is a symbolic link: nothing is written or changed through it;
//   EMLINK  the file has more than one hard link: rewriting it whole would split them;
//   EACCES  the file is read-only (the owner may not write) and may not be made writable.

namespace velmora {

// Another program changed the file between the start of a rewrite and its end: nothing replaced.
inline constexpr int kFileChangedMeanwhile = 0x10000;

}  // namespace velmora

#pragma once

// Changes of a file's name, which never touch the file itself: no link is followed and no
// permission changed (a rename or a delete needs the folder's write permission, not the file's).
// Renames never replace a file: the target must not exist. A target that is the source itself
// under another spelling (a case-only change on a medium that ignores case) is allowed; another hard
// link to the same file is an existing target like any other. Nothing is ever copied and deleted: a
// rename across file systems simply fails.

namespace velmora {

// Renames from in the folder held open as fromFolder to `to` in toFolder (AT_FDCWD: the current
// folder); 0 when renamed, else an errno value (EEXIST for an existing target).
int RenameNoReplaceAt(int fromFolder, const char* from, int toFolder, const char* to);

// Removes the name from the folder held open; a symbolic link goes itself, its target stays. 0, or
// an errno value (EISDIR for a folder).
int RemoveNameAt(int folder, const char* name);

}  // namespace velmora

#pragma once

// Where Velmora's own files live.

#include <QString>
#include <QStringList>

namespace velmora {

// Files the program only reads (language packs, manual): the installed data folder
// <prefix>/share/velmora, or the source tree's data folder for a program run from its build tree.
QString ReadOnlyDataFolder();
// Files the program writes ("vlm.m3u", "vlm.flt"): ~/.local/share/Velmora, created on first use.
QString UserDataFolder();
// Files the program can make again when they are lost (what a scan saw, to update faster):
// $XDG_CACHE_HOME/Velmora, by default ~/.cache/Velmora; not created here.
QString UserCacheFolder();
QString HomeFolder();
// The folders searched for language packs, in order: the user's, then the installed one.
QStringList LanguageFolders();

}  // namespace velmora

#pragma once

// Stand-ins for scan tests: a progress nobody watches, a fake audio analyser whose verdict each
// file states in its first line, helpers that create files and folders by byte paths (names that
// are not UTF-8 included), and a readable outline of a collection tree.

#include "core/CollectionTree.h"
#include "scan/FileAnalyser.h"
#include "scan/ScanProgress.h"

#include <QByteArray>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::test {

// Creates the folder and its missing parents; fails the test when that does not work.
void MakeFolders(const QByteArray& path);
// Writes a file for FakeAnalyser, creating its folders: the first line is the verdict (a number:
// a valid stream of that many seconds; "bad" or nothing: not valid; anything else: skipped), padded with
// blanks to kib KiB.
void WriteFakeAudio(const QByteArray& path, std::string_view verdict, int kib = 0);

// Valid files give N1 = size / 1024, N2 = the number, N3 = 4410, N4 = 2, N5 = 1, N6 = 3 and the
// verdict line as title; "bad" files give N1 only. beforeEach runs first with the file's path.
FileAnalyserFactory FakeAnalysers(std::function<void(const QByteArray& path)> beforeEach = {});

// A scan's progress that nobody watches.
class NoProgress final : public ScanProgress {
public:
    void VolumeChanged(std::string_view) override {}
    void FolderChanged(std::string_view) override {}
    void FileChanged(std::string_view) override {}
};

// One line per node: level, name, N1..N6 and, for files, the title, separated by blanks.
std::vector<std::string> Outline(const CollectionTree& tree, Position first = 0);

}  // namespace velmora::test

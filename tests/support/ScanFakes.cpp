/*
 * Builds the fake files and analyser that scan tests run against. WriteFakeAudio writes a file
 * whose first line is a verdict, padded with blanks to a size. The analyser made by FakeAnalysers
 * reads that line back to decide which record fields to report. MakeFolders creates each ancestor
 * of a byte path in turn, so the names need not be UTF-8. Outline turns a tree range into text
 * lines, so whole trees can be compared in assertions.
 */
#include "support/ScanFakes.h"

#include "core/RecordCodec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::test {
namespace {

class FakeAnalyser final : public FileAnalyser {
public:
    explicit FakeAnalyser(std::function<void(const QByteArray&)> beforeEach)
        : beforeEach_(std::move(beforeEach)) {}

    // Only the first 32 bytes are read, so a longer verdict is cut; with no newline among them,
    // find returns npos and substr keeps all 32 bytes.
    std::optional<FileRecordFields> Analyse(const FileLocation& path) override {
        if (beforeEach_) beforeEach_(path.Bytes());
        AudioFile file(path);
        FileRecordFields fields;
        // Integer division: a 1023-byte file gives 0 and a 2048-byte file gives 2.
        fields.numbers[0] = std::int32_t(file.Size() / 1024);
        const auto head = file.Read(0, 32);
        const std::string content(head.begin(), head.end());
        const std::string verdict = content.substr(0, content.find('\n'));
        // A "bad" or empty first line still gives a record, holding only the size with the other
        // fields left as default.
        if (verdict == "bad" || verdict.empty()) return fields;
        std::int32_t duration = 0;
        const auto [end, error] = std::from_chars(verdict.data(), verdict.data() + verdict.size(), duration);
        // Text that is not wholly a decimal int32, such as "12s" or "x", gives nullopt, which the
        // header calls skipped.
        if (error != std::errc() || end != verdict.data() + verdict.size()) return std::nullopt;
        fields.numbers = {fields.numbers[0], duration, 4410, 2, 1, 3};
        fields.texts[0] = verdict;
        return fields;
    }

private:
    std::function<void(const QByteArray&)> beforeEach_;
};

}  // namespace

void MakeFolders(const QByteArray& path) {
    // The search starts at index 1 so that the leading slash of an absolute path does not yield an
    // empty first folder; for "/a/b" the loop makes "/a" and then "/a/b".
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray folder = slash < 0 ? path : path.left(slash);
        // EEXIST is accepted so that existing parents and repeated calls pass; a failing ASSERT
        // here returns only from this helper, not from the calling test.
        ASSERT_TRUE(::mkdir(folder.constData(), 0755) == 0 || errno == EEXIST)
            << folder.toStdString() << ": " << std::strerror(errno);
        if (slash < 0) return;
    }
}

void WriteFakeAudio(const QByteArray& path, std::string_view verdict, int kib) {
    MakeFolders(path.left(path.lastIndexOf('/')));
    std::string content(verdict);
    content += '\n';
    // The verdict line is never cut: with kib 0, or a line longer than kib KiB, the file is just
    // the line and its newline.
    if (content.size() < std::size_t(kib) * 1024) content.resize(std::size_t(kib) * 1024, ' ');
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString() << ": " << std::strerror(errno);
    EXPECT_EQ(::write(fd, content.data(), content.size()), ssize_t(content.size()));
    ::close(fd);
}

FileAnalyserFactory FakeAnalysers(std::function<void(const QByteArray& path)> beforeEach) {
    // Each call of the factory makes a new analyser holding its own copy of beforeEach.
    return [beforeEach] { return std::make_unique<FakeAnalyser>(beforeEach); };
}

std::vector<std::string> Outline(const CollectionTree& tree, Position first) {
    std::vector<std::string> lines;
    // A first of 0 outlines the whole tree; any other value outlines only the subtree of first, up
    // to SubtreeEnd.
    const Position end = first == 0 ? tree.Count() : tree.SubtreeEnd(first);
    for (Position p = first; p < end; ++p) {
        const std::string_view text = tree.Text(p);
        RecordNumberFields numbers{};
        RecordNumbers(text, numbers);
        std::string line = std::to_string(tree.Level(p)) + ' ' + std::string(RecordName(text));
        for (const std::int32_t number : numbers) line += ' ' + std::to_string(number);
        // Only leaves at level 2 or deeper get their first text appended.
        if (tree.Level(p) >= 2 && !tree.HasChildren(p)) {
            RecordTextViews texts;
            RecordTexts(text, texts);
            line += ' ' + std::string(texts[0]);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace velmora::test

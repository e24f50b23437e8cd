/*
 * Loads whole files into TextBlock buffers, turns text that is not UTF-8 into UTF-8, and cuts text
 * into lines. ReadFileBytes or CopyBytes fills a FileBytes, ConvertToUtf8 may replace its block,
 * and a LineReader then walks a view of it. The FileBytes must therefore outlive every view that
 * Next hands out.
 */
#include "core/TextFile.h"

#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <new>
#include <string>

namespace velmora {

FileBytes CopyBytes(std::string_view bytes) {
    FileBytes copy{NewTextBlock(bytes.size()), bytes.size()};
    // Skipped for empty input, where the source pointer of the view may be null.
    if (!bytes.empty()) std::memcpy(copy.data.get(), bytes.data(), bytes.size());
    return copy;
}

bool ReadFileBytes(const QString& path, FileBytes& bytes) {
    // This check comes before open, so FIFOs and devices are never opened or read.
    if (!QFileInfo(path).isFile()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 expected = file.size();
    try {
        TextBlock data = NewTextBlock(std::size_t(expected));
        qint64 size = 0;
        // Reads until the size found at open. A zero read ends the loop early, so a file that
        // shrank yields only the bytes read, and any growth beyond that size is ignored.
        while (size < expected) {
            const qint64 got = file.read(data.get() + size, expected - size);
            if (got < 0) return false;
            if (got == 0) break;
            size += got;
        }
        bytes.data = std::move(data);
        bytes.size = std::size_t(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;  // too large for the memory left
    }
}

void ConvertToUtf8(FileBytes& bytes) {
    if (IsValidUtf8(bytes.View())) return;
    // The converted text can be longer than the input, so a new block of the converted size
    // replaces the old one.
    const std::string converted = Windows1252ToUtf8(bytes.View());
    bytes.data = NewTextBlock(converted.size());
    std::memcpy(bytes.data.get(), converted.data(), converted.size());
    bytes.size = converted.size();
}

bool LineReader::Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const char* begin = rest_.data();
    const std::size_t size = rest_.size();
    // The line ends at the first LF or at any CR before it, and then one CR and one LF are
    // consumed. "a\r\nb" gives "a" then "b", while "a\r\rb" gives "a", an empty line, then "b".
    const void* lf = std::memchr(begin, '\n', size);
    std::size_t length = lf ? std::size_t(static_cast<const char*>(lf) - begin) : size;
    if (const void* cr = std::memchr(begin, '\r', length)) {
        length = std::size_t(static_cast<const char*>(cr) - begin);
    }
    line = rest_.substr(0, length);
    std::size_t next = length;
    if (next < size && begin[next] == '\r') ++next;
    if (next < size && begin[next] == '\n') ++next;
    rest_.remove_prefix(next);
    return true;
}

}  // namespace velmora

/*
 * Removes a byte range from a file by copying the bytes before and after it through a
 * SafeFileWriter and then committing. Progress is reported as the percentage of kept bytes copied
 * so far.
 */
#include "audio/FileRewrite.h"

#include "platform/files/SafeFileWriter.h"

#include <cerrno>

#include <algorithm>

namespace velmora {

namespace {

constexpr std::int64_t kChunkSize = 64 * 1024;

// Copies the bytes [begin, end) of in to the end of out.
bool CopyRange(AudioFile& in, SafeFileWriter& out, std::int64_t begin, std::int64_t end,
               const std::function<void(std::int64_t copied)>& copiedChunk) {
    // An empty read counts as failure, which also stops the loop from spinning at a position it
    // cannot read.
    for (std::int64_t position = begin; position < end;) {
        const auto chunk = in.Read(position, std::size_t(std::min(end - position, kChunkSize)));
        if (chunk.empty() || !out.Write({reinterpret_cast<const char*>(chunk.data()), chunk.size()})) return false;
        position += std::int64_t(chunk.size());
        copiedChunk(std::int64_t(chunk.size()));
    }
    return true;
}

}  // namespace

RewriteOutcome RemoveFileRange(const FileLocation& path, std::int64_t offset, std::int64_t length,
                              const std::function<void(int percent)>& progress) {
    SafeFileWriter out(path);
    if (!out.Open()) return {RewriteResult::kCannotOpen, out.Error()};
    // Read through the writer's own location, so both reach the file in the one folder.
    AudioFile in(out.Target());
    if (!in.IsOpen()) return {RewriteResult::kCannotOpen, in.OpenError()};
    const std::int64_t size = in.Size();
    const std::int64_t cutBegin = std::clamp<std::int64_t>(offset, 0, size);
    // The cut is clamped to the file: size 1000, offset 900 and length 200 cut [900, 1000) and
    // keep 900 bytes; a negative length cuts nothing.
    const std::int64_t cutEnd = std::clamp<std::int64_t>(offset + std::max<std::int64_t>(length, 0), cutBegin, size);

    const std::int64_t toCopy = size - (cutEnd - cutBegin);
    std::int64_t copied = 0;
    const auto report = [&](std::int64_t chunk) {
        copied += chunk;
        // When the cut covers the whole file toCopy is 0, but both copies are then empty, so this
        // is never reached.
        if (progress) progress(int(copied * 100 / toCopy));
    };
    if (!CopyRange(in, out, 0, cutBegin, report) || !CopyRange(in, out, cutEnd, size, report)) {
        // EIO is returned when the writer holds no error, as after a failed read.
        return {RewriteResult::kIoError, out.Error() != 0 ? out.Error() : EIO};
    }
    if (out.Commit() != SafeFileWriter::Outcome::Committed) return {RewriteResult::kIoError, out.Error()};
    return {RewriteResult::kDone, 0};
}

}  // namespace velmora

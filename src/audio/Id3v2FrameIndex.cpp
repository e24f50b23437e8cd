/*
 * Keeps one tag's frames in a vector addressed by positions counted from 1, and reads large frame
 * data from a kept source file only when it is first asked for. At checks every position, and both
 * the const and the mutable accessors go through it. FrameData reads a deferred frame once, then
 * resets its offset to -1 so later calls return the stored bytes. AddFrame checks an identifier
 * and upper-cases it before appending. Clear drops the frames and the source together.
 */
#include "audio/Id3v2FrameIndex.h"

#include "audio/AudioFile.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace velmora {

namespace {

bool IsFrameIdCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

TFrameIndex::TFrameIndex() = default;
TFrameIndex::~TFrameIndex() = default;

const Id3v2Frame& TFrameIndex::At(int position) const {
    // Positions run from 1 to Count, so position 0, and any position in an empty index, throws.
    if (position < 1 || position > Count()) throw std::out_of_range("Array range out of bounds.");
    return frames_[std::size_t(position - 1)];
}

// Reuses At's bounds check; the vector's frames are not const objects, so the returned reference
// may be written through.
Id3v2Frame& TFrameIndex::Frame(int position) { return const_cast<Id3v2Frame&>(At(position)); }

const std::string& TFrameIndex::FrameId(int position) const { return At(position).id; }

std::uint32_t TFrameIndex::FrameSize(int position) const {
    const Id3v2Frame& frame = At(position);
    // A frame still deferred reports the size it will have once read, without touching the file.
    return frame.deferredOffset >= 0 ? frame.deferredSize : std::uint32_t(frame.data.size());
}

std::span<const std::uint8_t> TFrameIndex::FrameData(int position) {
    Id3v2Frame& frame = Frame(position);
    if (frame.deferredOffset >= 0) {
        frame.data.resize(frame.deferredSize);
        // With no source or a short read, the data is emptied but the offset is still reset. The
        // read is not retried, and every later call returns the empty span.
        if (!source_ || !source_->ReadExact(frame.deferredOffset, frame.data.data(), frame.deferredSize)) {
            frame.data.clear();
        }
        frame.deferredOffset = -1;
    }
    return frame.data;
}

bool TFrameIndex::IsFrameId(std::string_view id) {
    // Lower-case letters pass, so "tit2" is accepted, and AddFrame stores it as "TIT2".
    return id.size() == 4 && std::all_of(id.begin(), id.end(), [](char c) { return IsFrameIdCharacter(AsciiUpper(c)); });
}

int TFrameIndex::AddFrame(std::string_view id) {
    if (!IsFrameId(id)) return 0;
    Id3v2Frame& frame = frames_.emplace_back();
    std::transform(id.begin(), id.end(), std::back_inserter(frame.id), AsciiUpper);
    // The new frame is last, so its position equals the new count; loaders pass it straight to
    // Frame.
    return Count();
}

void TFrameIndex::Clear() {
    frames_.clear();
    source_.reset();
}

void TFrameIndex::KeepSource(std::shared_ptr<AudioFile> file) { source_ = std::move(file); }

}  // namespace velmora

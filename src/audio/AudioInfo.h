#pragma once

// TAudioInfo: a compact MPEG audio analyser over a region of a file, the second opinion of the
// scan for MPEG files that TMPEGAudio does not accept. It looks for the first frame header
// within the first MaxScan bytes (in 128-byte blocks overlapping by 4), confirms it with the
// next header, reads a Xing header and the ID3v1 tag at the end of the region, and computes the
// playing time in whole seconds, as milliseconds.

#include "audio/AudioFile.h"
#include "audio/Id3v1.h"
#include "audio/MpegFrameHdr.h"

#include <cstdint>

namespace velmora {

class TAudioInfo {
public:
    // Analyses the whole file and then notes its size, date and attributes. Every failure ends
    // the analysis silently; the properties keep what was found until then.
    void ReadFromFile(const FileLocation& name);
    // Analyses length bytes from start (fewer when the file ends sooner).
    void AnalyseStream(AudioFile& file, std::int64_t start, std::int64_t length);

    // The first frame header; its IsValid is the verdict of the analysis.
    const TMpegFrameHdr& FrameHeader() const { return frameHeader_; }
    std::int64_t FirstFramePos() const { return firstFramePos_; }  // from the start; -1 when none
    bool IsVbr() const { return isVbr_; }
    std::int64_t DurationMs() const { return durationMs_; }
    const TID3v1Tag& Id3v1() const { return id3v1_; }
    std::int64_t FileSize() const { return fileSize_; }
    std::int64_t FileDate() const { return fileDate_; }
    int FileAttr() const { return fileAttr_; }  // kReadOnly and kHidden

    static constexpr int kReadOnly = 1;
    static constexpr int kHidden = 2;

    int MaxScan = 10240;

private:
    void Reset();
    void FindFirstHeader(AudioFile& file, std::int64_t start, std::int64_t length);
    // Whether a Xing header follows the first frame's side information; its frame count, 0 without.
    bool ReadXingFrameCount(AudioFile& file, std::int64_t start, std::int64_t length, std::uint32_t& frames);

    TMpegFrameHdr frameHeader_;
    std::int64_t firstFramePos_ = -1;
    bool isVbr_ = false;
    std::int64_t durationMs_ = 0;
    TID3v1Tag id3v1_;
    std::int64_t fileSize_ = -1;
    std::int64_t fileDate_ = -1;
    int fileAttr_ = 0;
};

}  // namespace velmora

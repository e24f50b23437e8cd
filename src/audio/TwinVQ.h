#pragma once

// TTwinVQ: a TwinVQ (vqf) file: the "TWIN97012000" header with its big-endian fields and the
// information chunks that follow it.

#include "audio/AudioFile.h"

#include <cstdint>
#include <string>

namespace velmora {

class TTwinVQ {
public:
    // False when fewer than 40 header bytes could be read; the properties are reset first.
    bool ReadFromFile(const FileLocation& path);

    bool Valid() const { return valid_; }
    bool HasErrors() const;
    int Channels() const { return channels_; }
    int BitRate() const { return bitRate_; }  // kbit/s
    std::int32_t SampleRate() const { return sampleRate_; }
    std::int64_t FileSize() const { return fileSize_; }
    double Duration() const { return duration_; }  // seconds; 0 when the bit rate is 0
    // Texts as stored in the file (8-bit, at most 250 bytes each).
    const std::string& Title() const { return title_; }
    const std::string& Comment() const { return comment_; }
    const std::string& Author() const { return author_; }
    const std::string& Copyright() const { return copyright_; }
    const std::string& OriginalFile() const { return originalFile_; }

private:
    void ReadChunks(AudioFile& file);

    bool valid_ = false;
    int channels_ = 0;
    int bitRate_ = 0;
    std::int32_t sampleRate_ = 0;
    std::int64_t fileSize_ = 0;
    double duration_ = 0;
    std::string title_, comment_, author_, copyright_, originalFile_;
};

}  // namespace velmora

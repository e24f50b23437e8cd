#pragma once

// TOggVorbis: an Ogg Vorbis file: the identification header in the first page, the Vorbis
// comments, and the sample count of a page near the end of the file. A file whose first page
// is not Vorbis (a video stream first) is read from the packets of its Vorbis stream instead.

#include "audio/AudioFile.h"

#include <cstdint>
#include <span>
#include <string>

namespace velmora {

class TOggVorbis {
public:
    // False when the 30 bytes of the identification header could not be read; the properties
    // are reset first.
    bool ReadFromFile(const FileLocation& path);

    bool Valid() const { return valid_; }
    bool HasErrors() const;
    std::int64_t FileSize() const { return fileSize_; }
    int Channels() const { return channels_; }                 // 1 or 2; 0 for any other count
    std::uint32_t SampleRate() const { return sampleRate_; }   // Hz, 8000..192000; 0 outside
    int NominalBitRate() const { return nominalBitRate_; }     // kbit/s, 16..350; 0 outside
    std::uint32_t Samples() const { return samples_; }         // from the granule of a last page
    double Duration() const;                                   // seconds
    std::int64_t BitRate() const;                              // kbit/s; 0 without a duration

    // Comment texts as stored (UTF-8 from the file, each at most 250 bytes, cut between characters).
    const std::string& Title() const { return title_; }
    const std::string& Artist() const { return artist_; }
    const std::string& Album() const { return album_; }
    const std::string& Date() const { return date_; }
    const std::string& Genre() const { return genre_; }
    const std::string& Comment() const { return comment_; }
    const std::string& Vendor() const { return vendor_; }
    std::int32_t Track() const { return track_; }  // 0 when the TRACKNUMBER is not a number

private:
    void TakeIdentification(const std::uint8_t* block);
    void ReadMultiplexed(AudioFile& file);
    void ReadCommentPacket(std::span<const std::uint8_t> packet);
    void ReadComments(AudioFile& file);
    void TakeComment(std::string_view text);
    void ReadSamples(AudioFile& file);

    bool valid_ = false;
    std::int64_t fileSize_ = 0;
    int channels_ = 0;
    std::uint32_t sampleRate_ = 0;
    int nominalBitRate_ = 0;
    std::uint32_t samples_ = 0;
    std::string title_, artist_, album_, date_, genre_, comment_, vendor_;
    std::int32_t track_ = 0;
};

}  // namespace velmora

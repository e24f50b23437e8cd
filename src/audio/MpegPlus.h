#pragma once

// TMPEGplus: an MPEGplus (Musepack) file of stream version 4 to 7, or of version 8 (a packet
// stream whose stream header holds the sample count, rate and channels), behind any ID3v2 tags,
// with its ID3v1 tag or, without one, the texts of its APEv2 tag.

#include "audio/AudioFile.h"

#include <cstdint>
#include <string>

namespace velmora {

class TMPEGplus {
public:
    // 0 on success (also for a file of 100 bytes or less, which stays invalid); -1 when the file
    // is missing or a check fails (every property is then reset); otherwise the open's error
    // number.
    int ReadFromFile(const FileLocation& path);

    bool IsValid() const { return duration_ != 0; }
    bool IsVbr() const { return streamVersion_ >= 4 && streamVersion_ <= 8; }

    const FileLocation& FileName() const { return fileName_; }
    std::int64_t Duration() const { return duration_; }  // seconds
    std::int64_t FileLength() const { return fileLength_; }
    int SampleRate() const { return sampleRate_; }  // 44100 before version 8
    int BitRate() const { return bitRate_; }        // kbit/s
    int StereoMode() const { return stereoMode_; }  // 1 stereo, 2 mid/side stereo, 4 mono; 0 more channels
    int StreamVersion() const { return streamVersion_; }
    int Profile() const { return profile_; }        // 1 Thumb .. 5 Insane; 0 none
    const std::string& FormatName() const { return formatName_; }
    std::int64_t StreamStart() const { return streamStart_; }  // behind the ID3v2 tags in front

    // From the file's ID3v1 tag, in UTF-8, trimmed and cut to the tag's field widths; else from
    // its APEv2 tag, trimmed, each at most 250 bytes.
    bool HasTag() const { return hasTag_; }
    const std::string& Title() const { return title_; }
    const std::string& Artist() const { return artist_; }
    const std::string& Album() const { return album_; }
    const std::string& Year() const { return year_; }
    const std::string& Comment() const { return comment_; }
    int Track() const { return track_; }

private:
    void ResetKeepingName();
    bool ReadStream(AudioFile& file);
    bool ReadVersion7(AudioFile& file);
    bool ReadVersion8(AudioFile& file);
    void TakeStreamHeader(std::span<const std::uint8_t> body);
    bool ReadOlderVersion(AudioFile& file, const std::uint8_t* first);
    bool TakeBitRate(int low, int high);
    std::int64_t StreamBytes() const { return fileLength_ - streamStart_; }
    void ReadTag(AudioFile& file);

    FileLocation fileName_{QByteArray()};
    std::int64_t duration_ = 0;
    std::int64_t fileLength_ = 0;
    std::int64_t streamStart_ = 0;  // behind the ID3v2 tags in front
    int sampleRate_ = 0;
    int bitRate_ = 0;
    int stereoMode_ = 0;
    int streamVersion_ = 0;
    int profile_ = 0;
    std::string formatName_ = "MPEGplus";
    bool hasTag_ = false;
    std::string title_, artist_, album_, year_, comment_;
    int track_ = 0;
};

}  // namespace velmora

#pragma once

// Values that the views, searches and reports derive from the numbers of a record (see
// RecordCodec.h): durations, bit rates and format names.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Hours:minutes:seconds, each with at least two digits; 205 gives "00:03:25".
QString FormatLongDuration(std::int64_t seconds);
// As FormatLongDuration, without hours when they are 0; 205 gives "03:25".
QString FormatShortDuration(std::int64_t seconds);
// The same as bytes, for writers that build their output as bytes.
std::string LongDurationText(std::int64_t seconds);
std::string ShortDurationText(std::int64_t seconds);

// Kbit/s of sizeKiB KiB played in |duration| seconds, truncated; 0 when duration is 0.
std::int64_t EstimateBitrate(std::int64_t sizeKiB, std::int64_t duration);
// The nominal bit rate of a constant-bit-rate file record nearest to the estimate (by its
// N3 sample rate / 10, N4 channel mode, N5 format and N6 detail); the estimate itself where
// the format has no fixed rates.
std::int64_t SnapBitrate(std::int64_t estimate, int n3, int n4, int n5, int n6);

// Stereo, Joint stereo, Dual channel or Mono for N4 = 1..4; "?" otherwise.
QString ChannelModeName(int n4);
// "1", "2" or "2.5" for N5 = 1..3; "?" otherwise.
QString MpegVersionName(int n5);
// The format of a file record ("MPEG 1 Layer 3", "Ogg Vorbis", "PCM (16-bit)", ...).
QString FormatDescription(int n5, int n6);

// The day number as day, month and year ("dd/mm/yyyy" with the locale's date separator).
QString FormatVolumeDate(int dayNumber);
// The part of a volume name after its first backslash (the source folder); empty without one.
std::string_view VolumePathPart(std::string_view volumeName);

}  // namespace velmora

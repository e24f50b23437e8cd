#pragma once

// The format codes a file record keeps in N5. 1 to 3 are the MPEG versions (N6: the layer), also
// for MPEG audio in MP4; any other code above 3 that is not listed here is an MPEGplus stream
// version (4 to 8). FLAC and Opus keep their codes in MP4. Codes once given never change
// meaning: collection files keep them.

namespace velmora::format {

constexpr int kUnknown = 0;
constexpr int kMusepack8 = 8;  // N6: the profile, as for the older stream versions
constexpr int kWav = 9;        // N6: bits per sample
constexpr int kTwinVq = 10;
constexpr int kOggVorbis = 20;
constexpr int kOpus = 21;
constexpr int kMonkey = 30;    // N6: bits per sample
constexpr int kFlac = 40;      // N6: bits per sample, in Ogg too
constexpr int kAac = 50;       // in MP4
constexpr int kAlac = 51;      // in MP4; N6: bits per sample
constexpr int kAc3 = 52;       // in MP4
constexpr int kEac3 = 53;      // in MP4
constexpr int kWavPack = 60;   // N6: bits per sample, kDsdBits for DSD audio

constexpr int kDsdBits = 1;

}  // namespace velmora::format

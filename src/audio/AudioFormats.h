#pragma once

// The audio formats Velmora catalogues and the file name extensions that select them:
// MPEG audio "*.mpa;*.mp1;*.mp2;*.mp3", MPEGplus "*.mp+;*.mpc", TwinVQ "vqf", Ogg Vorbis "ogg",
// WAV "wav", Monkey's Audio "*.mac;*.ape", and today's formats: Ogg Vorbis, Opus or FLAC "oga"
// and "ogv" (the audio beside a video stream), FLAC "flac", Opus "opus", MP4 "*.m4a;*.m4b;*.mp4",
// WavPack "wv". Extensions are compared without regard to case.

#include <string_view>

namespace velmora {

// kOgg: an Ogg file of Vorbis, Opus or FLAC.
enum class AudioFormat { kNone, kMpegPlus, kTwinVQ, kOgg, kWav, kMonkey, kMpegAudio, kFlac, kOpus, kMp4, kWavPack };

// The format the extension of the name's last component names; kNone for any other file.
AudioFormat AudioFormatOfName(std::string_view name);
// A name of any of the formats above.
bool IsAudioFileName(std::string_view name);
// MPEG audio or MPEGplus ("*.mpa;*.mp1;*.mp2;*.mp3;*.mp+;*.mpc"): the files an ID3v1 tag belongs to.
bool IsId3v1FileName(std::string_view name);

}  // namespace velmora

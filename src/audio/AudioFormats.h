#pragma once

// The audio formats Velmora catalogues and the file name extensions that select them:
// MPEG audio "*.mpa;*.mp1;*.mp2;*.mp3", MPEGplus "*.mp+;*.mpc", TwinVQ "vqf", Ogg Vorbis "ogg",
// WAV "wav", Monkey's Audio "*.mac;*.ape". Extensions are compared without regard to case.

#include <string_view>

namespace velmora {

enum class AudioFormat { kNone, kMpegPlus, kTwinVQ, kOggVorbis, kWav, kMonkey, kMpegAudio };

// The format the extension of the name's last component names; kNone for any other file.
AudioFormat AudioFormatOfName(std::string_view name);

}  // namespace velmora

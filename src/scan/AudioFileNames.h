#pragma once

// Which files a scan catalogues: those whose extension, compared without regard to case, is one
// of the audio extensions (MPEG audio mpa, mp1, mp2, mp3; MPEGplus mp+, mpc; TwinVQ vqf;
// Ogg Vorbis ogg; WAV wav; Monkey's Audio mac, ape).

#include <string_view>

namespace velmora {

bool IsAudioFileName(std::string_view name);

}  // namespace velmora

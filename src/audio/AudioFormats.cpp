/*
 * Maps a file name to an audio format by its extension, compared case-insensitively with
 * AsciiSameText against a fixed table, and gives kNone for anything not listed. The two predicates
 * are both built on this lookup.
 */
#include "audio/AudioFormats.h"

#include "platform/Text.h"

#include <utility>

namespace velmora {

namespace {

constexpr std::pair<std::string_view, AudioFormat> kExtensions[] = {
    {"mp+", AudioFormat::kMpegPlus},
    {"mpc", AudioFormat::kMpegPlus},
    {"vqf", AudioFormat::kTwinVQ},
    {"ogg", AudioFormat::kOgg},
    {"oga", AudioFormat::kOgg},
    {"ogv", AudioFormat::kOgg},
    {"wav", AudioFormat::kWav},
    {"mac", AudioFormat::kMonkey},
    {"ape", AudioFormat::kMonkey},
    {"mpa", AudioFormat::kMpegAudio},
    {"mp1", AudioFormat::kMpegAudio},
    {"mp2", AudioFormat::kMpegAudio},
    {"mp3", AudioFormat::kMpegAudio},
    {"flac", AudioFormat::kFlac},
    {"opus", AudioFormat::kOpus},
    {"m4a", AudioFormat::kMp4},
    {"m4b", AudioFormat::kMp4},
    {"mp4", AudioFormat::kMp4},
    {"wv", AudioFormat::kWavPack},
};

}  // namespace

AudioFormat AudioFormatOfName(std::string_view name) {
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole name is kept. The dot
    // is sought only in the last component: "a.b/track.MP3" gives kMpegAudio, while "a.b/track"
    // and "song." give kNone.
    const std::string_view fileName = name.substr(name.rfind('/') + 1);
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return AudioFormat::kNone;
    const std::string_view extension = fileName.substr(dot + 1);
    for (const auto& [known, format] : kExtensions) {
        if (AsciiSameText(extension, known)) return format;
    }
    return AudioFormat::kNone;
}

bool IsAudioFileName(std::string_view name) { return AudioFormatOfName(name) != AudioFormat::kNone; }

bool IsId3v1FileName(std::string_view name) {
    const AudioFormat format = AudioFormatOfName(name);
    // Only MPEG audio and MPEG-plus names count as files that can carry an ID3v1 tag.
    return format == AudioFormat::kMpegAudio || format == AudioFormat::kMpegPlus;
}

}  // namespace velmora

// ID3v1 readers and writers: any block loads, and what is saved loads back the same.
#include "ScratchFile.h"
#include "audio/Id3v1.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace {

void CheckTagRoundTrip(std::span<const std::uint8_t> block) {
    velmora::TID3v1Tag tag;
    tag.Load(block);
    static_cast<void>(tag.GenreName());
    velmora::TID3v1Tag again;
    again.Load(tag.Save());
    if (!tag.Exists()) return;
    if (again.Title() != tag.Title() || again.Artist() != tag.Artist() || again.Album() != tag.Album() ||
        again.Year() != tag.Year() || again.Comment() != tag.Comment() || again.Track() != tag.Track() ||
        again.NoTrack() != tag.NoTrack() || again.Genre() != tag.Genre()) {
        std::abort();
    }
}

// The analyser's rules trim leading blanks and write the track over the comment's last byte, so
// a block may change once when written back; after that it stays.
void CheckMpegAudioBlockRoundTrip(std::span<const std::uint8_t> bytes) {
    velmora::Id3v1Block block{};
    std::copy_n(bytes.begin(), block.size(), block.begin());
    const velmora::MpegAudioTagFields fields =
        velmora::ReadMpegAudioTagBlock(velmora::BuildMpegAudioTagBlock(velmora::ReadMpegAudioTagBlock(block)));
    const velmora::MpegAudioTagFields again = velmora::ReadMpegAudioTagBlock(velmora::BuildMpegAudioTagBlock(fields));
    if (again.Title != fields.Title || again.Artist != fields.Artist || again.Album != fields.Album ||
        again.Year != fields.Year || again.Comment != fields.Comment || again.Track != fields.Track ||
        again.Genre != fields.Genre) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    CheckTagRoundTrip(bytes);
    if (size >= velmora::kId3v1Size) CheckMpegAudioBlockRoundTrip(bytes);

    const QByteArray path = velmora::fuzz::WriteScratchFile(data, size, ".ape");
    velmora::TID3v1 id3;
    if (id3.ReadFromFile(path) != (size >= velmora::kId3v1Size)) std::abort();
    velmora::TID3v1Tag tag;
    if (!tag.LoadFromFile(path)) std::abort();
    return 0;
}

#pragma once

// The pages of an Ogg file: the first packets of its first logical stream, put together from
// their segments across pages, and the granule position of the stream's last page.

#include "audio/AudioFile.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

using OggPacket = std::vector<std::uint8_t>;

struct OggHeaderPackets {
    std::uint32_t serial = 0;
    std::vector<OggPacket> packets;  // each cut to the byte limit it was read with
};

// Up to count packets of the stream the first page belongs to, each cut to maxBytes (the rest
// of a longer packet is skipped, not kept). Reading stops early at a page that does not begin
// with "OggS" or runs past the file.
OggHeaderPackets ReadOggHeaderPackets(AudioFile& file, std::size_t count, std::size_t maxBytes);

// The granule position of the last page of the stream that has one, searched for within the
// largest page size before the end; nothing when no such page is found.
std::optional<std::uint64_t> LastOggGranule(AudioFile& file, std::uint32_t serial);

}  // namespace velmora

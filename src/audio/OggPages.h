#pragma once

// The pages of an Ogg file: the first packets of one of its logical streams (the one of the codec
// asked for, wherever it stands among the beginning-of-stream pages: a video stream may come
// first), put together from their segments across pages, and the granule position of the
// stream's last page.

#include "audio/AudioFile.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora {

using OggPacket = std::vector<std::uint8_t>;

struct OggHeaderPackets {
    std::uint32_t serial = 0;
    std::vector<OggPacket> packets;  // each cut to the byte limit it was read with
};

// Up to count packets of the stream whose first packet begins with magic, each cut to maxBytes
// (the rest of a longer packet is skipped, not kept); none when no beginning-of-stream page at
// the file's start holds such a packet. Reading stops early at a page that does not begin with
// "OggS" or runs past the file.
OggHeaderPackets ReadOggHeaderPackets(AudioFile& file, std::string_view magic, std::size_t count, std::size_t maxBytes);

// The granule position of the last page of the stream that has one, searched for within the
// largest page size before the end; nothing when no such page is found.
std::optional<std::uint64_t> LastOggGranule(AudioFile& file, std::uint32_t serial);

}  // namespace velmora

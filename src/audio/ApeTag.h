#pragma once

// An APEv2 (or APEv1) tag at the end of a file, in front of an ID3v1 tag when there is one: the
// footer, then the items it counts (a value length, flags, a key ended by a zero byte, the
// value). Only text items are taken, from the first MiB of the items: the tag is read in one piece
// no larger than that.

#include "audio/AudioFile.h"
#include "audio/TagTexts.h"

namespace velmora {

// Fills texts from the tag; false when the file has no readable tag (texts stay as they were).
bool ReadApeTag(AudioFile& file, TagTexts& texts);

}  // namespace velmora

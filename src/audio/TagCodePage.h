#pragma once

// The code page of the tag texts that carry no encoding of their own (ID3v1 fields, ID3v2
// frames of encoding 0), for every reader and writer of the program; ISO-8859-1 until set.

#include "platform/CodePage.h"

#include <memory>

namespace velmora {

std::shared_ptr<const CodePage> TagCodePage();
void SetTagCodePage(const CodePage& page);

}  // namespace velmora

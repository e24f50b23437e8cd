// Record codec: any text decodes; a record rebuilt from what was decoded decodes to the same
// numbers and to the texts with their control characters turned into blanks; cleaned tag texts
// hold no control character and never split a character.
#include "core/RecordCodec.h"
#include "platform/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

std::string WithoutControls(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora;
    if (size == 0) return 0;
    const int maxLength = data[0] % 64;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    RecordNumberFields numbers{};
    RecordNumbers(text, numbers);
    RecordTextViews views;
    RecordTexts(text, views);
    RecordTextFields texts;
    for (std::size_t j = 0; j < texts.size(); ++j) texts[j] = std::string(views[j]);

    const std::string file = BuildFileRecord(RecordName(text), numbers, texts);
    RecordNumberFields rebuiltNumbers{};
    RecordNumbers(file, rebuiltNumbers);
    Require(rebuiltNumbers == numbers);
    RecordTextViews rebuiltTexts;
    RecordTexts(file, rebuiltTexts);
    for (std::size_t j = 0; j < texts.size(); ++j) Require(rebuiltTexts[j] == WithoutControls(texts[j]));
    Require(RecordName(file) == WithoutControls(TrimBlanksAndControls(RecordName(text))));
    Require(file.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);

    for (const std::string& record : {BuildFolderRecord(text, numbers), BuildVolumeRecord(text, numbers),
                                      BuildHeaderRecord(numbers), RenamedRecord(text, text)}) {
        Require(IsMarked(Marked(record)) && Unmarked(Marked(record)) == Unmarked(record));
    }

    const std::string cleaned = CleanTagText(text, maxLength);
    for (const char c : cleaned) Require(static_cast<unsigned char>(c) >= ' ');
    if (maxLength > 0) Require(Utf8Length(cleaned) <= std::size_t(maxLength));
    if (IsValidUtf8(text)) Require(IsValidUtf8(cleaned));
    return 0;
}

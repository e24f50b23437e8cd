/*
 * Builds the list and status-bar texts from a record's stored name, numeric fields and tag texts.
 * Sizes go through Hundredths, which rounds a quotient to hundredths, and then DecimalBytes, which
 * writes those hundredths as a decimal and can trim trailing zeros. ColumnText decodes the
 * record's numbers once and picks the text by column kind; tag columns decode the texts as well.
 * Message texts and the locale's decimal separator are looked up on each call.
 */
#include "browser/BrowserTexts.h"

#include "browser/ColumnSlots.h"
#include "core/DerivedValues.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "platform/CatalogueNames.h"
#include "platform/LocaleInfo.h"

#include <charconv>
#include <cstdlib>

namespace velmora {
namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// value / divisor in hundredths, rounded to the nearest, halves to even.
std::int64_t Hundredths(std::int64_t value, std::int64_t divisor) {
    // For 4700 KiB in megabytes: 470000 / 1024 is 458 with remainder 1008. Twice 1008 exceeds
    // 1024, so the result is 459, shown as "4.59".
    const std::int64_t scaled = value * 100;
    std::int64_t quotient = scaled / divisor;
    const std::int64_t twiceRemainder = 2 * (scaled % divisor);
    // An exact half (twice the remainder equals the divisor) rounds up only from an odd quotient,
    // so 2.5 hundredths becomes 2 and 3.5 becomes 4.
    if (twiceRemainder > divisor || (twiceRemainder == divisor && quotient % 2 != 0)) ++quotient;
    return quotient;
}

std::string DecimalBytes(std::int64_t hundredths, bool trimZeros, std::string_view decimalSeparator) {
    // Negating as unsigned keeps the lowest int64 value from overflowing.
    const std::uint64_t magnitude = hundredths < 0 ? 0 - std::uint64_t(hundredths) : std::uint64_t(hundredths);
    std::string text;
    if (hundredths < 0) text += '-';
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, magnitude / 100).ptr);
    // The fraction always has two digits, so 5 hundredths reads "0.05", not "0.5".
    const char fraction[2] = {char('0' + magnitude % 100 / 10), char('0' + magnitude % 10)};
    std::size_t fractionDigits = 2;
    // With trimming, 65050 gives "650.5" and 200 gives "2": the separator is dropped too when both
    // digits are zero.
    if (trimZeros) {
        while (fractionDigits > 0 && fraction[fractionDigits - 1] == '0') --fractionDigits;
    }
    if (fractionDigits > 0) {
        text += decimalSeparator;
        text.append(fraction, fractionDigits);
    }
    return text;
}

QString DecimalText(std::int64_t hundredths, bool trimZeros) {
    return FromUtf8(DecimalBytes(hundredths, trimZeros, DecimalSeparator().toStdString()));
}

QString Track(std::string_view track) {
    QString text = FromUtf8(track);
    // Only a lone digit from 1 to 9 gets a leading zero ("7" becomes "07"); "0" and longer texts
    // stay as stored.
    if (text.size() == 1 && text[0] >= u'1' && text[0] <= u'9') text.prepend(u'0');
    return text;
}

QString BitRateText(const RecordNumberFields& n, bool folder) {
    const std::int64_t estimate = EstimateBitrate(n[0], n[1]);
    const QString kbps = u' ' + MessageText(Msg::Kbps) + u' ';
    // Folders always show the estimate as average. For files, a negative duration field picks VBR;
    // otherwise the estimate is snapped using the format fields and shown as CBR.
    if (folder) return QString::number(estimate) + kbps + MessageText(Msg::Abr);
    if (n[1] < 0) return QString::number(estimate) + kbps + MessageText(Msg::Vbr);
    return QString::number(SnapBitrate(estimate, n[2], n[3], n[4], n[5])) + kbps + MessageText(Msg::Cbr);
}

}  // namespace

QString DisplayedName(std::string_view storedName) {
    std::string shown;
    ShownName(storedName, shown);
    return FromUtf8(shown);
}

QString RowCaption(std::string_view record, bool folder, bool showExtensions) {
    std::string_view name = RecordName(record);
    if (!folder && !showExtensions) {
        // Only the part from the last dot is cut: "a.b.mp3" shows as "a.b".
        if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    }
    return DisplayedName(name);
}

QString ColumnText(int kind, std::string_view record, bool folder) {
    RecordNumberFields n{};
    RecordNumbers(record, n);
    switch (ColumnKind(kind)) {
        case ColumnKind::Name:
            return {};
        case ColumnKind::Size:
            return FormatListSize(n[0]);
        case ColumnKind::Duration:
            // The duration is shown by its absolute value, because a negative duration field
            // selects VBR in BitRateText.
            return folder ? FormatLongDuration(std::abs(std::int64_t(n[1])))
                          : FormatShortDuration(std::abs(std::int64_t(n[1])));
        case ColumnKind::BitRate:
            return BitRateText(n, folder);
        case ColumnKind::SampleRate:
            return folder ? QString()
                          : QString::number(std::int64_t(n[2]) * 10) + u' ' + MessageText(Msg::Hz);
        case ColumnKind::ChannelMode:
            return folder ? QString() : ChannelModeName(n[3]);
        case ColumnKind::Type:
            return folder ? MessageText(Msg::Folder) : FormatDescription(n[4], n[5]);
        case ColumnKind::Title:
        case ColumnKind::Artist:
        case ColumnKind::Album:
        case ColumnKind::Track:
        case ColumnKind::Year:
        case ColumnKind::Comment: {
            RecordTextViews texts;
            RecordTexts(record, texts);
            // The tag kinds map in order onto the record's texts, Title 0 up to Comment 5. Track
            // is therefore text 3, and only it is padded.
            const int field = kind - int(ColumnKind::Title);
            return kind == int(ColumnKind::Track) ? Track(texts[3]) : FromUtf8(texts[size_t(field)]);
        }
    }
    return {};
}

QString FormatMegabytes(std::int64_t kib) { return DecimalText(Hundredths(kib, 1024), false); }

std::string MegabytesText(std::int64_t kib, std::string_view decimalSeparator) {
    return DecimalBytes(Hundredths(kib, 1024), false, decimalSeparator);
}

QString FormatListSize(std::int64_t kib) { return FormatMegabytes(kib) + u' ' + MessageText(Msg::Megabytes); }

QString FormatStatusSize(std::int64_t kib) {
    // 999999 KiB gives 99999900 / 1024, rounded to 97656, "976.56 Mb". 1000000 gives 100000000 /
    // 1048576, rounded to 95, "0.95 GB".
    if (kib > 999999) return DecimalText(Hundredths(kib, 1048576), true) + u' ' + MessageText(Msg::Gigabytes);
    return DecimalText(Hundredths(kib, 1024), true) + u' ' + MessageText(Msg::Megabytes);
}

QString FormatByteMegabytes(std::int64_t bytes) {
    return DecimalText(Hundredths(bytes, 1048576), true) + u' ' + MessageText(Msg::Megabytes);
}

}  // namespace velmora

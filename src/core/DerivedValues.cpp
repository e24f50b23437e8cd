/*
 * Derives texts and snapped numbers from a record's numeric fields. Durations are built as bytes
 * and wrapped as QString. A bit rate estimated from size and duration is pulled onto a nominal
 * value by SnapBitrate through NearestRate. The name functions fall back to "?" for unknown codes.
 */
#include "core/DerivedValues.h"

#include "core/FormatCodes.h"
#include "core/Messages.h"
#include "platform/DayNumber.h"
#include "platform/LocaleInfo.h"
#include "platform/RoundHalfEven.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>

namespace velmora {
namespace {

constexpr int kChannelStereo = 1;
constexpr int kChannelMono = 4;

constexpr std::array<int, 10> kTwinVqChannelRates = {0, 8, 10, 16, 20, 24, 32, 40, 48, 0};

// Kbit/s by MPEG version (1, 2 and 2.5 share their rows) and layer (1..3).
constexpr std::array<int, 16> kMpeg1Layer1 = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0};
constexpr std::array<int, 16> kMpeg1Layer2 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
constexpr std::array<int, 16> kMpeg1Layer3 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr std::array<int, 16> kMpeg2Layer1 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0};
constexpr std::array<int, 16> kMpeg2Layer23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

// Version 1 picks by layer, and any layer but 1 or 2 gets the layer 3 row; versions 2 and 3 share
// rows, with layers 2 and 3 sharing one.
std::span<const int> MpegRates(int version, int layer) {
    if (version == 1) return layer == 1 ? kMpeg1Layer1 : layer == 2 ? kMpeg1Layer2 : kMpeg1Layer3;
    return layer == 1 ? std::span<const int>(kMpeg2Layer1) : std::span<const int>(kMpeg2Layer23);
}

// Walks the table while each entry comes nearer than all before it (starting from a distance
// of 1000) and takes the last of those; ties keep the earlier entry. 0 when the first entry is
// already too far or the walk reaches the end.
std::int64_t NearestRate(std::span<const int> rates, std::int64_t value) {
    long double best = 1000;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const long double distance = std::fabs(static_cast<long double>(value) - rates[i]);
        // Example, MPEG 1 layer 3 and estimate 130: distances fall to 2 at 128, then 160 is 30
        // away, so 128 is returned. For 500, the trailing 0 ends the walk after 320. An estimate
        // of 1000 or more is already too far at the first entry and gives 0.
        if (distance >= best) return i == 0 ? 0 : rates[i - 1];
        best = distance;
    }
    return 0;
}

QString TwoDigits(std::int64_t value) { return QString::number(value).rightJustified(2, u'0'); }

// Only a single digit is padded; larger values keep all their digits, and 24 chars hold any 64-bit
// value.
void AppendTwoDigits(std::string& out, std::uint64_t value) {
    if (value < 10) out += '0';
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

std::string LongDurationText(std::int64_t seconds) {
    // Negative seconds use their magnitude; negating in unsigned arithmetic keeps the minimum
    // int64 from overflowing. Hours are not capped: 360000 gives "100:00:00".
    const std::uint64_t total = seconds < 0 ? 0 - std::uint64_t(seconds) : std::uint64_t(seconds);
    std::string text;
    AppendTwoDigits(text, total / 3600);
    text += ':';
    AppendTwoDigits(text, total / 60 % 60);
    text += ':';
    AppendTwoDigits(text, total % 60);
    return text;
}

std::string ShortDurationText(std::int64_t seconds) {
    std::string full = LongDurationText(seconds);
    if (full.starts_with("00:")) full.erase(0, 3);
    return full;
}

QString FormatLongDuration(std::int64_t seconds) { return QString::fromLatin1(LongDurationText(seconds)); }

QString FormatShortDuration(std::int64_t seconds) { return QString::fromLatin1(ShortDurationText(seconds)); }

std::int64_t EstimateBitrate(std::int64_t sizeKiB, std::int64_t duration) {
    if (duration == 0) return 0;
    // One KiB is 8.192 kbit, hence the factors 8 and 1.024: 4000 KiB in 250 s gives 32768 / 250 =
    // 131.07, truncated to 131. The duration's sign is ignored; the size's sign is kept.
    const long double rate =
        static_cast<long double>(sizeKiB) * 8 * 1.024L / std::fabs(static_cast<long double>(duration));
    constexpr long double kLimit = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
    // Rates outside the int64 range clamp to its ends before the conversion.
    if (rate >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (rate <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rate);
}

std::int64_t SnapBitrate(std::int64_t estimate, int n3, int n4, int n5, int n6) {
    if (n5 == format::kUnknown || n5 == format::kMonkey || n6 == 0) return estimate;
    if (n5 == format::kWav) {
        // WAV computes the PCM rate from N3 and N6 bits. A stored 1102 gives 11020, taken as
        // 11025. Stereo divides by 500 to count two channels: 4410 in stereo at 16 bits gives
        // 1411.2, rounded to 1411.
        std::int64_t rate = std::int64_t(n3) * 10;
        if (rate == 11020) rate = 11025;
        return RoundHalfEven(double(rate) * n6 / (n4 == kChannelStereo ? 500 : 1000));
    }
    if (n5 == format::kTwinVq) {
        // A non-mono estimate is halved with ties to even (41 gives 20), snapped per channel, then
        // doubled.
        const std::int64_t perChannel = n4 == kChannelMono ? estimate : RoundHalfEven(double(estimate) / 2);
        const std::int64_t rate = NearestRate(kTwinVqChannelRates, perChannel);
        return n4 == kChannelMono ? rate : 2 * rate;
    }
    if (n5 >= 1 && n5 <= 3 && n6 >= 1 && n6 <= 3) return NearestRate(MpegRates(n5, n6), estimate);
    return estimate;
}

QString ChannelModeName(int n4) {
    switch (n4) {
        case 1:
            return MessageText(Msg::Stereo);
        case 2:
            return MessageText(Msg::JointStereo);
        case 3:
            return MessageText(Msg::DualChannel);
        case 4:
            return MessageText(Msg::Mono);
        default: return QStringLiteral("?");
    }
}

QString MpegVersionName(int n5) {
    switch (n5) {
        case 1: return QStringLiteral("1");
        case 2: return QStringLiteral("2");
        case 3: return QStringLiteral("2.5");
        default: return QStringLiteral("?");
    }
}

QString FormatDescription(int n5, int n6) {
    static const std::array<QString, 5> kProfiles = {"Thumb", "Radio", "Standard", "Xtreme", "Insane"};
    switch (n5) {
        case format::kUnknown: return QStringLiteral("?");
        case format::kWav: return QStringLiteral("PCM (%1-bit)").arg(n6);
        case format::kTwinVq: return QStringLiteral("Twin VQ");
        case format::kOggVorbis: return QStringLiteral("Ogg Vorbis");
        case format::kMonkey: return QStringLiteral("MA (%1-bit)").arg(n6);
        case format::kOpus: return QStringLiteral("Opus");
        case format::kFlac: return QStringLiteral("FLAC (%1-bit)").arg(n6);
        case format::kAac: return QStringLiteral("AAC");
        case format::kAlac: return QStringLiteral("ALAC (%1-bit)").arg(n6);
        case format::kAc3: return QStringLiteral("AC-3");
        case format::kEac3: return QStringLiteral("E-AC-3");
        case format::kWavPack:
            return n6 == format::kDsdBits ? QStringLiteral("WavPack DSD") : QStringLiteral("WavPack (%1-bit)").arg(n6);
        default: break;
    }
    // Codes above 3 that the switch did not match, kMusepack8 included, are stream versions: 7
    // with N6 3 gives "MPP 7 Standard".
    if (n5 > 3) {
        const QString stream = QStringLiteral("MPP %1").arg(n5);
        return n6 >= 1 && n6 <= 5 ? stream + u' ' + kProfiles[n6 - 1] : stream;
    }
    // An MPEG version needs a layer; a zero N6, or a negative code, gives "?".
    if (n5 >= 1 && n6 != 0) {
        return MessageText(Msg::Mpeg) + u' ' + MpegVersionName(n5) + u' ' + MessageText(Msg::Layer) + u' ' +
               QString::number(n6);
    }
    return QStringLiteral("?");
}

QString FormatVolumeDate(int dayNumber) {
    const QDate date = DateFromDayNumber(dayNumber);
    const QString separator = DateSeparator();
    return TwoDigits(date.day()) + separator + TwoDigits(date.month()) + separator +
           QString::number(date.year()).rightJustified(4, u'0');
}

std::string_view VolumePathPart(std::string_view volumeName) {
    // "Disc\Music\Rock" gives "Music\Rock"; the view points into volumeName's storage.
    const std::size_t backslash = volumeName.find('\\');
    return backslash == std::string_view::npos ? std::string_view() : volumeName.substr(backslash + 1);
}

}  // namespace velmora

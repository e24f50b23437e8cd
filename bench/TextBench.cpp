// Speed of the UTF-8 helpers over a collection-sized text (130 MB of node lines, a few names
// with accented letters), as ratios to counting its line feeds (what `wc -l` does) in the same run.
#include "platform/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// N1..N6 between the characters 1..7, then T1..T6 between the characters 21..27.
constexpr char kRecord[] = "\x01" "4012\x02" "-245\x03" "44100\x04" "1\x05" "1\x06" "3\x07"
                           "\x15Title\x16" "Artist\x17" "Album\x18" "01\x19" "1999\x1a" "Comment\x1b\r\n";

// Appends whole entries until the text reaches `bytes`, so it overshoots by at most one entry;
// each entry is i % 5 tabs, then names[i % 6], then kRecord with its CR LF, and the pattern
// repeats every 30 entries.
std::string CollectionLikeText(std::size_t bytes) {
    const char* names[] = {"01 - Intro.mp3",
                           "02 - Motörhead Cover.mp3",
                           "Best Of\\CD 1",
                           "Live at the Café",
                           "03 - A rather long title of a progressive rock song.mp3",
                           "Sigur Rós - Hoppípolla.ogg"};
    std::string text;
    // One entry is well under 256 bytes, so this reserve should keep the string from growing past
    // its first allocation.
    text.reserve(bytes + 256);
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text.append(i % 5, '\t');
        text += names[i % 6];
        text += kRecord;
    }
    return text;
}

double MedianSeconds(const std::function<void()>& run) {
    std::vector<double> seconds;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Of five timings, the third smallest lands at index 2, which is the median; no full sort is
    // needed.
    std::nth_element(seconds.begin(), seconds.begin() + 2, seconds.end());
    return seconds[2];
}

}  // namespace

int main() {
    const std::string text = CollectionLikeText(130u << 20);
    // Each result is stored in a volatile variable so the compiler cannot drop the timed work.
    volatile std::size_t sink = 0;
    // Counting line feeds is the baseline that every later figure is divided by.
    const double lines =
        MedianSeconds([&] { sink = std::size_t(std::count(text.begin(), text.end(), '\n')); });
    const double valid = MedianSeconds([&] { sink = velmora::IsValidUtf8(text); });
    const double length = MedianSeconds([&] { sink = velmora::Utf8Length(text); });
    const double copy = MedianSeconds([&] { sink = std::string(text).size(); });
    const double decode = MedianSeconds([&] { sink = velmora::Decode8BitText(text).size(); });
    // Every run moves the buffer in and assigns the result back. The first run decodes a copy of
    // `text`, and each later run decodes the previous run's output.
    std::string buffer = text;
    const double decodeInPlace = MedianSeconds([&] { buffer = velmora::Decode8BitText(std::move(buffer)); });
    // Shifting right by 20 prints whole MiB, rounded down.
    std::printf("text of %zu MB, median of 5 runs\n", text.size() >> 20);
    std::printf("count line feeds  %7.3f s\n", lines);
    std::printf("IsValidUtf8       %7.3f s  %5.2fx\n", valid, valid / lines);
    std::printf("Utf8Length        %7.3f s  %5.2fx\n", length, length / lines);
    std::printf("copy the text     %7.3f s  %5.2fx\n", copy, copy / lines);
    std::printf("Decode8BitText    %7.3f s  %5.2fx  (a copy)\n", decode, decode / lines);
    std::printf("Decode8BitText    %7.3f s  %5.2fx  (the buffer taken over)\n", decodeInPlace,
                decodeInPlace / lines);
    return 0;
}

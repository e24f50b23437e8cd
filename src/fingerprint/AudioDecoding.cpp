/*
 * Decodes an open audio file through FFmpeg into mono signed 16-bit samples at a chosen rate, and
 * hands them to a callback in chunks. FileReader lets FFmpeg read and seek the file through a
 * custom I/O context. OpenContainer opens the container with the format's demuxer, or lets FFmpeg
 * probe only among the catalogue's demuxers, and it blocks the opening of any other file. Decoder
 * picks the first audio stream, decodes its packets, resamples each frame and stops when the
 * callback returns false, when the stream ends or after too many packets in a row that give no
 * sample.
 */
#include "fingerprint/AudioDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace velmora {
namespace {

// The demuxers of the formats the catalogue knows, the only ones FFmpeg may pick when it has to
// find the format itself.
constexpr const char* kDemuxers = "mp3,ogg,flac,mov,wav,ape,mpc,mpc8,wv,vqf";
// The size of the buffer through which FFmpeg reads the file.
constexpr int kIoBufferSize = 64 * 1024;
// Packets in a row that give no sample before the stream counts as undecodable.
constexpr int kMaxFailuresInARow = 200;

// A null result leaves the choice to probing, limited to kDemuxers.
const char* DemuxerOf(AudioFormat format) {
    switch (format) {
        case AudioFormat::kMpegAudio: return "mp3";
        case AudioFormat::kOgg:
        case AudioFormat::kOpus: return "ogg";
        case AudioFormat::kFlac: return "flac";
        case AudioFormat::kMp4: return "mov";
        case AudioFormat::kWav: return "wav";
        case AudioFormat::kMonkey: return "ape";
        case AudioFormat::kWavPack: return "wv";
        case AudioFormat::kTwinVQ: return "vqf";
        default: return nullptr;  // Musepack has two demuxers: the stream tells which
    }
}

// Turns an FFmpeg error code into text.
std::string ErrorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// FFmpeg reads the open file through this, from its own position.
struct FileReader {
    AudioFile& file;
    // FFmpeg's own read position in the file, which is independent of any other reader of the
    // file.
    std::int64_t position = 0;

    static int Read(void* opaque, std::uint8_t* buffer, int size) {
        auto& reader = *static_cast<FileReader*>(opaque);
        const std::span<const std::uint8_t> bytes = reader.file.Read(reader.position, std::size_t(size));
        // No bytes means the end of the file, which FFmpeg must be told as AVERROR_EOF.
        if (bytes.empty()) return AVERROR_EOF;
        std::memcpy(buffer, bytes.data(), bytes.size());
        reader.position += std::int64_t(bytes.size());
        return int(bytes.size());
    }
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto& reader = *static_cast<FileReader*>(opaque);
        // The force flag is only a hint and is masked off. AVSEEK_SIZE asks for the size and
        // leaves the position alone.
        switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE: return reader.file.Size();
            case SEEK_SET: break;
            case SEEK_CUR: offset += reader.position; break;
            case SEEK_END: offset += reader.file.Size(); break;
            default: return AVERROR(EINVAL);
        }
        // For example, SEEK_END with -128 on a 1000-byte file gives 872. An offset that ends up
        // below zero is rejected and the position stays unchanged.
        if (offset < 0) return AVERROR(EINVAL);
        reader.position = offset;
        return offset;
    }
};

// Stops a demuxer from opening any other file or URL that the container refers to. Only the given
// file is ever read.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

struct IoDeleter {
    void operator()(AVIOContext* io) const {
        // The buffer is freed from the context and not from the pointer first given, because
        // FFmpeg may have replaced it, and freeing the context does not free the buffer.
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct FormatDeleter {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct ResamplerDeleter {
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Io = std::unique_ptr<AVIOContext, IoDeleter>;
using Format = std::unique_ptr<AVFormatContext, FormatDeleter>;

// The level is set once for the whole process, even when files are decoded on several threads.
void SilenceLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// Opens the container with the demuxer the format names, or the one FFmpeg finds among ours.
Format OpenContainer(AVIOContext* io, AudioFormat format, std::string& error) {
    // The named demuxer is tried first, then probing.
    const char* demuxers[] = {DemuxerOf(format), nullptr};
    for (const char* demuxer : demuxers) {
        // Rewinds, because a failed attempt may have read ahead.
        if (avio_seek(io, 0, SEEK_SET) < 0) break;
        AVFormatContext* context = avformat_alloc_context();
        if (!context) break;
        context->pb = io;
        // With custom I/O, closing the container leaves the I/O context to its owner.
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
        context->format_whitelist = av_strdup(kDemuxers);
        context->io_open = &RefuseOpen;
        const AVInputFormat* input = demuxer ? av_find_input_format(demuxer) : nullptr;
        // On failure the context is freed (the reader stays ours).
        const int result = avformat_open_input(&context, "", input, nullptr);
        if (result >= 0) return Format(context);
        // The error of the last attempt is the one reported.
        error = ErrorText(result);
    }
    return nullptr;
}

// Decodes one stream into chunks of mono signed 16-bit samples at rate_, handed to take_. It keeps
// the codec, the frame and a resampler that matches the current input.
class Decoder {
public:
    Decoder(int rate, const DecodedSamples& take) : rate_(rate), take_(take) {}
    ~Decoder() { av_channel_layout_uninit(&inputLayout_); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    DecodeResult Run(AudioFormat format, AVIOContext* io) {
        std::string error = "not an audio stream";
        Format container = OpenContainer(io, format, error);
        if (!container) return {false, error};
        // The first audio stream: the decoder learns its rate and channels from the stream itself,
        // so the costly look into the stream (avformat_find_stream_info) is not needed.
        int stream = -1;
        for (unsigned i = 0; i < container->nb_streams && stream < 0; ++i) {
            if (container->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) stream = int(i);
        }
        if (stream < 0) return {false, "no audio stream"};
        const AVCodec* codec = avcodec_find_decoder(container->streams[stream]->codecpar->codec_id);
        if (!codec) return {false, "no decoder"};
        // Discarding the other streams makes the demuxer skip their packets.
        for (unsigned i = 0; i < container->nb_streams; ++i) {
            if (int(i) != stream) container->streams[i]->discard = AVDISCARD_ALL;
        }
        codec_.reset(avcodec_alloc_context3(codec));
        if (!codec_ || avcodec_parameters_to_context(codec_.get(), container->streams[stream]->codecpar) < 0) {
            return {false, "no decoder"};
        }
        codec_->thread_count = 1;  // files are decoded side by side, one thread each
        if (const int result = avcodec_open2(codec_.get(), codec, nullptr); result < 0) return {false, ErrorText(result)};

        std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        if (!packet || !frame_) return {false, ErrorText(AVERROR(ENOMEM))};
        int failures = 0;
        // The loop ends when the callback has had enough, after kMaxFailuresInARow packets in a
        // row that are rejected, or when reading fails or reaches the end.
        while (!done_ && failures < kMaxFailuresInARow && av_read_frame(container.get(), packet.get()) >= 0) {
            if (packet->stream_index == stream) {
                const bool sent = avcodec_send_packet(codec_.get(), packet.get()) >= 0;
                const std::uint64_t before = produced_;
                if (sent) ReceiveFrames();
                // A packet that yields samples resets the count. A packet that is accepted without
                // output leaves the count alone, since the decoder may simply need more input.
                // Only a rejected packet adds one. So 200 rejected packets in a row end decoding.
                failures = produced_ > before ? 0 : (sent ? failures : failures + 1);
            }
            av_packet_unref(packet.get());
        }
        // A null packet flushes the decoder's last frames.
        if (!done_ && avcodec_send_packet(codec_.get(), nullptr) >= 0) ReceiveFrames();
        // A null input drains the samples the resampler still holds.
        if (!done_ && resampler_) Convert(nullptr, 0);
        // A stream with no samples at all counts as a failure, and the last decoder or resampler
        // error is given if there was one.
        if (produced_ == 0) return {false, failure_.empty() ? "no audio in the stream" : failure_};
        return {true, {}};
    }

private:
    // Takes every frame the decoder has ready. EAGAIN means it needs another packet, and EOF
    // follows the flush.
    void ReceiveFrames() {
        for (;;) {
            const int result = avcodec_receive_frame(codec_.get(), frame_.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
            if (result < 0) {
                Fail(result);
                return;
            }
            // Once done, frames are still taken and released but no longer converted.
            if (!done_ && PrepareResampler()) Convert(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
            av_frame_unref(frame_.get());
        }
    }

    // A resampler for the frame's layout, format and rate; made again when a chained stream
    // changes them.
    bool PrepareResampler() {
        const AVFrame& frame = *frame_;
        AVChannelLayout layout{};
        // A layout with no channel order gets the default layout for its channel count.
        if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
        } else if (av_channel_layout_copy(&layout, &frame.ch_layout) < 0) {
            return false;
        }
        const bool same = resampler_ && frame.format == inputFormat_ && frame.sample_rate == inputRate_ &&
                          av_channel_layout_compare(&layout, &inputLayout_) == 0;
        // The copy is not needed when nothing has changed, so it is released.
        if (same) {
            av_channel_layout_uninit(&layout);
            return true;
        }
        av_channel_layout_uninit(&inputLayout_);
        // inputLayout_ takes ownership of the copy, after the previous layout has been released.
        inputLayout_ = layout;
        inputFormat_ = frame.format;
        inputRate_ = frame.sample_rate;
        SwrContext* resampler = nullptr;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        // The output is always mono, signed 16-bit, at rate_.
        int result = swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_S16, rate_, &inputLayout_,
                                         AVSampleFormat(inputFormat_), inputRate_, 0, nullptr);
        // The context is owned before swr_init, so it is also freed when init fails.
        resampler_.reset(resampler);
        if (result >= 0) result = swr_init(resampler);
        if (result < 0) {
            resampler_.reset();
            Fail(result);
            return false;
        }
        return true;
    }

    // Resamples the frame's samples (none: what the resampler still holds) and hands them over.
    void Convert(const std::uint8_t** input, int count) {
        // This is an upper bound on the output for count input samples plus what is buffered. Zero
        // means there is nothing to hand over.
        const int room = swr_get_out_samples(resampler_.get(), count);
        if (room <= 0) return;
        // The buffer is reused across frames and only resized.
        output_.resize(std::size_t(room));
        auto* out = reinterpret_cast<std::uint8_t*>(output_.data());
        const int converted = swr_convert(resampler_.get(), &out, room, input, count);
        if (converted < 0) {
            Fail(converted);
            return;
        }
        produced_ += std::uint64_t(converted);
        // The samples are handed over only when there are some. A callback that returns false ends
        // the decoding.
        if (converted > 0 && !take_(std::span(output_.data(), std::size_t(converted)))) done_ = true;
    }

    void Fail(int error) { failure_ = ErrorText(error); }

    const int rate_;
    // The callback is held by reference, so it must outlive the decoder, as it does in
    // DecodeAudio.
    const DecodedSamples& take_;
    std::unique_ptr<AVCodecContext, CodecDeleter> codec_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;
    std::unique_ptr<SwrContext, ResamplerDeleter> resampler_;
    AVChannelLayout inputLayout_{};
    int inputFormat_ = -1;
    int inputRate_ = 0;
    std::vector<std::int16_t> output_;
    // The number of output samples at rate_ produced so far, whether or not the callback has taken
    // them.
    std::uint64_t produced_ = 0;
    bool done_ = false;
    std::string failure_;  // the last error of the decoder or the resampler
};

}  // namespace

DecodeResult DecodeAudio(AudioFile& file, AudioFormat format, int rate, const DecodedSamples& take) {
    // A closed file is reported with the text of EBADF.
    if (!file.IsOpen()) return {false, std::strerror(EBADF)};
    SilenceLibraryLog();
    FileReader reader{file};
    // The buffer must come from av_malloc because FFmpeg may free or replace it. Once the context
    // exists, the context owns it.
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) return {false, std::strerror(ENOMEM)};
    // A write flag of 0 and no write callback make the context read-only.
    Io io(avio_alloc_context(buffer, kIoBufferSize, 0, &reader, &FileReader::Read, nullptr, &FileReader::Seek));
    if (!io) {
        // The context was not created, so the buffer is still ours to free.
        av_free(buffer);
        return {false, std::strerror(ENOMEM)};
    }
    // The decoder's contexts go before the reader they read through.
    return Decoder(rate, take).Run(format, io.get());
}

}  // namespace velmora

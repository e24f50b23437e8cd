// MPEG audio analyser: any bytes end in a valid or invalid record; writing a tag and removing it
// again leaves the audio bytes as they were.
#include "ScratchFile.h"
#include "audio/MpegAudio.h"

#include <QFile>

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray path = velmora::fuzz::WriteScratchFile(data, size, ".mp3");
    velmora::TMPEGAudio mpeg;
    mpeg.SetFileName(path);
    static_cast<void>(mpeg.IsValid());
    static_cast<void>(mpeg.EncoderName());

    const bool endsWithTag = size > velmora::kId3v1Size && std::memcmp(data + size - 128, "TAG", 3) == 0;
    const QByteArray audio(reinterpret_cast<const char*>(data), qsizetype(endsWithTag ? size - 128 : size));
    if (mpeg.WriteTag() != 0) std::abort();
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    const QByteArray written = file.readAll();
    file.close();
    if (written.size() != audio.size() + 128 || !written.startsWith(audio) ||
        written.mid(audio.size(), 3) != "TAG") {
        std::abort();
    }
    if (mpeg.RemoveTag() != 0 || !file.open(QIODevice::ReadOnly)) std::abort();
    if (audio.size() > 0 && file.readAll() != audio) std::abort();
    return 0;
}

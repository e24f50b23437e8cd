/*
 * Makes the recordings once per test program by running sox, lame, oggenc, opusenc, flac and id3v2
 * in a temporary folder. Run keeps the first failure in why_. After that, every later Run returns
 * false without starting anything, so the constructor lists its steps without checking each one,
 * and Ready tells whether all of them worked.
 */
#include "support/EncodedRecordings.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace velmora::test {
namespace {

// sox arguments for a melody of `notes` notes: two plucked strings per note, lengths varying.
QStringList Melody(int notes, int step, int seed) {
    static const char* const kPitches[] = {"C4", "E4", "G4", "A4", "D4", "F4", "B3", "C5", "G3", "E5", "D5", "A3"};
    QStringList arguments;
    for (int i = 0; i < notes; ++i) {
        if (i > 0) arguments << ":";
        // Each note lasts 0.2 to 0.35 s, averaging 0.275 s over each cycle of four, so 90 notes
        // give about 24.75 s before the trim to 20.
        const double length = 0.2 + 0.05 * ((i * seed) % 4);
        arguments << "synth" << QString::number(length) << "pluck" << kPitches[(i * step + seed) % 12] << "pluck"
                  << kPitches[(i * i + seed) % 12];
    }
    return arguments;
}

}  // namespace

const EncodedRecordings& EncodedRecordings::Get() {
    // A function-local static, built on the first call and shared by every later one.
    static const EncodedRecordings recordings;
    return recordings;
}

bool EncodedRecordings::Run(const QString& program, const QStringList& arguments) {
    if (!why_.isEmpty()) return false;
    QProcess process;
    process.setWorkingDirectory(folder_.path());
    process.start(program, arguments);
    // A timeout after 120 s, a crash or a non-zero exit all count as failure, recorded with the
    // command and its standard error.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        why_ = program + u' ' + arguments.join(u' ') + QStringLiteral(": ") + process.errorString() + u' ' +
               QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

EncodedRecordings::EncodedRecordings() {
    // The subfolders must exist before the encoders write into them.
    QDir(folder_.path()).mkpath("song");
    QDir(folder_.path()).mkpath("copies");
    QDir(folder_.path()).mkpath("other");
    const QStringList pcm = {"-r", "44100", "-c", "2", "-b", "16", "-e", "signed"};
    const auto melody = [&](const QString& file, int step, int seed) {
        // A melody of about 20 s, made 20 s long exactly.
        return Run("sox", QStringList{"-n"} + pcm + QStringList{file + ".long.wav"} + Melody(90, step, seed)) &&
               Run("sox", {file + ".long.wav", file, "trim", "0", "20"});
    };
    melody("song.wav", 7, 3);
    melody("other.wav", 5, 1);
    // Null input trimmed to 20 s gives the silent recording.
    Run("sox", QStringList{"-n"} + pcm + QStringList{"silence.wav", "trim", "0", "20"});
    Run("lame", {"--quiet", "-b", "128", "song.wav", "song/song-128.mp3"});
    Run("lame", {"--quiet", "-b", "320", "song.wav", "song/song-320.mp3"});
    Run("oggenc", {"-Q", "-q", "3", "song.wav", "-o", "song/song.ogg"});
    Run("opusenc", {"--quiet", "--bitrate", "64", "song.wav", "song/song.opus"});
    Run("flac", {"-s", "-f", "song.wav", "-o", "song/song.flac"});
    Run("lame", {"--quiet", "-b", "128", "other.wav", "other/other.mp3"});
    Run("lame", {"--quiet", "-b", "128", "silence.wav", "other/silence.mp3"});
    // The copy and retag need song-128.mp3, so they run only once every earlier command has
    // succeeded.
    if (!Ready()) return;
    QFile::copy(Path("song/song-128.mp3"), Path("copies/Other name.mp3"));
    Run("id3v2", {"--artist", "Someone Else", "--song", "Another Title", "copies/Other name.mp3"});
    QFile damaged(Path("other/damaged.ogg"));
    if (!damaged.open(QIODevice::WriteOnly)) why_ = damaged.fileName() + ": " + damaged.errorString();
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i) bytes.append(char((i * 7919 + i / 13) & 0xFF));
    damaged.write(bytes);
    // The intermediate WAV files are removed, so the folder holds only the encoded and built
    // files.
    for (const QString& name : {"song.wav", "song.wav.long.wav", "other.wav", "other.wav.long.wav", "silence.wav"})
        QFile::remove(Path(name));
}

}  // namespace velmora::test

#pragma once

// Two short recordings made at test time by real encoders, once per test program, in a folder of
// their own:
//
//   song/song-128.mp3, song/song-320.mp3  the first recording, lame at 128 and 320 kbit/s
//   song/song.ogg, song/song.opus         the same as Ogg Vorbis (oggenc) and Opus (opusenc)
//   song/song.flac                        the same as FLAC
//   copies/Other name.mp3                 song-128.mp3 retagged (id3v2) and renamed
//   other/other.mp3                       a second recording (another melody), lame at 128
//   other/silence.mp3                     twenty seconds of silence (sox), lame at 128
//   other/damaged.ogg                     bytes that are no audio at all
//
// Each recording lasts twenty seconds: sox plucks two strings per note of a melody.

#include <QString>
#include <QTemporaryDir>

namespace velmora::test {

class EncodedRecordings {
public:
    // Made on the first call; the encoders must be installed (scripts/deps.sh).
    static const EncodedRecordings& Get();

    bool Ready() const { return why_.isEmpty(); }
    // What failed when not ready: the command and its output.
    const QString& Why() const { return why_; }
    QString Folder() const { return folder_.path(); }
    QString Path(const QString& relative) const { return folder_.filePath(relative); }

private:
    EncodedRecordings();
    bool Run(const QString& program, const QStringList& arguments);

    QTemporaryDir folder_;
    QString why_;
};

}  // namespace velmora::test

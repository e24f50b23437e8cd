#pragma once

// A real file system for tests: a small ext4 image with a known label and UUID holding
// Music/Rock/a.mp3, attached to a loop device and mounted read-only at each of the given mount
// points; unmounted and detached again on destruction, whatever failed. Needs root and the
// e2fsprogs and util-linux tools; Error() says why it is not available.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

namespace velmora::test {

class LoopDisc {
public:
    static constexpr char kLabel[] = "Velmora Test";
    static constexpr char kUuid[] = "f2345678-9abc-def0-1234-56789abcdef0";
    static constexpr std::int32_t kSerial = -231451016;  // 0xF2345678 as a signed number

    // The content goes into dir/content, the image into dir/disc.img.
    LoopDisc(const QTemporaryDir& dir, const QStringList& mountPoints);
    ~LoopDisc();
    LoopDisc(const LoopDisc&) = delete;
    LoopDisc& operator=(const LoopDisc&) = delete;

    // Empty when the disc is mounted at every mount point.
    const QString& Error() const { return error_; }
    const QString& Device() const { return device_; }

private:
    QString error_;
    QString device_;
    QStringList mounted_;
};

}  // namespace velmora::test

#pragma once

// Real file-system failures for tests of code that writes files: a folder nothing can be
// created in (even by root), and a tiny file system that fills up. Each is undone when the
// object goes; Ready() is false (with the reason in Why()) where the machine does not allow it,
// and the test should then skip.

#include <QString>

namespace velmora::test {

// Makes a folder immutable (the file attribute root cannot write through either).
class ImmutableFolder {
public:
    explicit ImmutableFolder(const QString& folder);
    ~ImmutableFolder();
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;

    bool Ready() const { return ready_; }
    const QString& Why() const { return why_; }

private:
    QString folder_;
    bool ready_ = false;
    QString why_;
};

// Mounts a tmpfs of the given size on an existing empty folder (needs root).
class TinyFileSystem {
public:
    TinyFileSystem(const QString& folder, int kibibytes);
    ~TinyFileSystem();
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;

    bool Ready() const { return ready_; }
    const QString& Why() const { return why_; }

private:
    QString folder_;
    bool ready_ = false;
    QString why_;
};

}  // namespace velmora::test

#pragma once

// The analysers read files by name: fuzz targets hand them their input through one scratch file
// per process, in memory-backed /dev/shm when there is one.

#include <QByteArray>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace velmora::fuzz {

// Writes the bytes into the process's scratch file and returns its path.
inline QByteArray WriteScratchFile(const std::uint8_t* data, std::size_t size, const char* extension) {
    const char* folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const QByteArray path = QByteArray(folder) + "/velmora-fuzz-" + QByteArray::number(::getpid()) + extension;
    std::FILE* file = std::fopen(path.constData(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
    return path;
}

}  // namespace velmora::fuzz

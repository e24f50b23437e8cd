/*
 * Checks the file attribute helpers. A file is read-only when its owner lacks write permission.
 * ClearReadOnly adds the owner's write bit only and reports failure for a missing file. A file is
 * hidden when the last component of its path starts with a dot.
 */
#include "platform/FileAttributes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(FileAttributesTest, ReadOnlyIsTheOwnersWritePermission) {
    QTemporaryDir dir;
    const QString path = dir.filePath("song.mp3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(IsReadOnly(path));

    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_TRUE(IsReadOnly(path));
    EXPECT_TRUE(ClearReadOnly(path));
    EXPECT_FALSE(IsReadOnly(path));
    EXPECT_TRUE(QFile::permissions(path).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup));
    // The group write bit stays off, so clearing read-only touches the owner's bit alone.
    EXPECT_FALSE(QFile::permissions(path) & QFileDevice::WriteGroup);

    // A missing file is not read-only, and clearing it fails.
    EXPECT_FALSE(IsReadOnly(dir.filePath("missing.mp3")));
    EXPECT_FALSE(ClearReadOnly(dir.filePath("missing.mp3")));
}

TEST(FileAttributesTest, HiddenMeansADotName) {
    EXPECT_TRUE(IsHidden("/music/.cache"));
    EXPECT_TRUE(IsHidden(".hidden.mp3"));
    // A dot at the start of a parent folder's name does not make the file inside it hidden.
    EXPECT_FALSE(IsHidden("/music/.cache/a.mp3"));
    EXPECT_FALSE(IsHidden("/music/a.mp3"));
}

}  // namespace
}  // namespace velmora

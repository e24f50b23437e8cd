// The one writer policy: the safe writer and the change in place never go through a link, give a
// read-only file the write bit only for the write, keep what the file had, and notice another
// program's change.
#include "platform/files/FileErrors.h"
#include "platform/files/FileForChange.h"
#include "platform/files/FolderListing.h"
#include "platform/files/NameChanges.h"
#include "platform/files/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace velmora {
namespace {

class FileWritePolicyTest : public testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Write(const QString& name, const QByteArray& bytes, QFile::Permissions permissions = {}) const {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        if (permissions) file.setPermissions(permissions);
        return Path(name);
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    static mode_t Mode(const QString& path) {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
    }
    QStringList Entries() const { return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot); }

    QTemporaryDir dir_;
};

// What the writer refuses, and that nothing changed for it: not the name, not what a link leads to.
TEST_F(FileWritePolicyTest, TheSafeWriterRefusesWhatItMayNotReplace) {
    const QString outside = Write("outside", "outside", QFile::ReadOwner);
    ASSERT_TRUE(QFile::link(outside, Path("link")));
    Write("linked", "twice");
    ASSERT_EQ(::link(QFile::encodeName(Path("linked")).constData(), QFile::encodeName(Path("second name")).constData()), 0);
    Write("read-only", "kept", QFile::ReadOwner | QFile::ReadGroup);
    QDir(dir_.path()).mkdir("folder");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0644), 0);
    // A name the system cannot look at is no new file either.
    const std::string tooLong(NAME_MAX + 1, 'n');
    const std::pair<const char*, int> cases[] = {
        {"link", ELOOP}, {"linked", EMLINK}, {"read-only", EACCES}, {"folder", EISDIR}, {"fifo", EINVAL},
        {"folder/", EISDIR}, {"missing folder/x", ENOENT}, {tooLong.c_str(), ENAMETOOLONG},
    };
    const QStringList before = Entries();
    for (const auto& [name, error] : cases) {
        SafeFileWriter writer(Path(name));
        EXPECT_FALSE(writer.Open()) << name;
        EXPECT_EQ(writer.Error(), error) << name;
        EXPECT_EQ(WriteWholeFile(Path(name), "new"), error) << name;
    }
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(Read(outside), "outside");
    EXPECT_EQ(Mode(outside), 0400u);
    EXPECT_EQ(Read(Path("linked")), "twice");
    EXPECT_EQ(Read(Path("read-only")), "kept");
    EXPECT_EQ(Mode(Path("read-only")), 0440u);

    // A writer that makes read-only files writable replaces it with a writable one.
    EXPECT_EQ(WriteWholeFile(Path("read-only"), "new", IfReadOnly::kMakeWritable), 0);
    EXPECT_EQ(Read(Path("read-only")), "new");
    EXPECT_EQ(Mode(Path("read-only")), 0640u);
}

TEST_F(FileWritePolicyTest, AReplacedFileKeepsItsModeOwnerAndExtendedAttributes) {
    const QString path = Write("kept.txt", "old");
    const QByteArray native = QFile::encodeName(path);
    // Only the superuser gives a file away; another writer's file becomes its own.
    const bool givenAway = ::chown(native.constData(), 4321, 4322) == 0;
    ASSERT_EQ(::chmod(native.constData(), 0751), 0);
    const bool attributes = ::setxattr(native.constData(), "user.velmora.test", "yes", 3, 0) == 0;
    ASSERT_EQ(WriteWholeFile(path, "new"), 0);
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Mode(path), 0751u);
    struct stat status {};
    ASSERT_EQ(::stat(native.constData(), &status), 0);
    if (givenAway) EXPECT_EQ(std::pair(status.st_uid, status.st_gid), std::pair(uid_t(4321), gid_t(4322)));
    if (!attributes) GTEST_SKIP() << "no user attributes on this file system";
    char value[8] = {};
    EXPECT_EQ(::getxattr(QFile::encodeName(path).constData(), "user.velmora.test", value, sizeof value), 3);
    EXPECT_STREQ(value, "yes");
}

// Another program's change between the start of a rewrite and its end wins: nothing is replaced.
TEST_F(FileWritePolicyTest, AFileChangedMeanwhileIsNotReplaced) {
    const std::pair<const char*, std::function<void(const QString&)>> changes[] = {
        {"written", [this](const QString& path) { Write(QFileInfo(path).fileName(), "theirs, longer"); }},
        {"replaced", [this](const QString& path) {
             Write("other", "theirs");
             ASSERT_EQ(::rename(QFile::encodeName(Path("other")).constData(), QFile::encodeName(path).constData()), 0);
         }},
        {"made", [this](const QString& path) { Write(QFileInfo(path).fileName(), "theirs"); }},
    };
    for (const auto& [name, change] : changes) {
        const QString path = Path(name);
        if (QString(name) != "made") Write(name, "old");
        SafeFileWriter writer(path);
        ASSERT_TRUE(writer.Open()) << name;
        ASSERT_TRUE(writer.Write("mine"));
        change(path);
        EXPECT_EQ(writer.Commit(), SafeFileWriter::Outcome::Failed) << name;
        EXPECT_EQ(writer.Error(), kFileChangedMeanwhile) << name;
        EXPECT_NE(Read(path), "mine") << name;
    }
    EXPECT_EQ(Entries(), QStringList({"made", "replaced", "written"}));
}

TEST_F(FileWritePolicyTest, TheBackupIsMadeBesideTheFile) {
    const QString path = Write("x.col", "old");
    SafeFileWriter writer(path);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("new"));
    EXPECT_EQ(writer.Commit("x.col~"), SafeFileWriter::Outcome::Committed);
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Read(Path("x.col~")), "old");
    EXPECT_EQ(Entries(), QStringList({"x.col", "x.col~"}));
}

// A change in place: never through a link, a read-only file made writable only when allowed and
// only as long as the change is not given up.
TEST_F(FileWritePolicyTest, AChangeInPlaceKeepsToTheRules) {
    const QString outside = Write("outside", "outside", QFile::ReadOwner);
    ASSERT_TRUE(QFile::link(outside, Path("link")));
    const QString readOnly = Write("read-only", "data", QFile::ReadOwner);
    QDir(dir_.path()).mkdir("folder");
    const std::tuple<const char*, IfReadOnly, int> cases[] = {
        {"link", IfReadOnly::kMakeWritable, ELOOP},
        {"read-only", IfReadOnly::kRefuse, EACCES},
        {"folder", IfReadOnly::kMakeWritable, EISDIR},
        {"missing", IfReadOnly::kMakeWritable, ENOENT},
    };
    for (const auto& [name, readOnlyRule, error] : cases) {
        FileForChange file;
        EXPECT_EQ(file.Open(Path(name), readOnlyRule), error) << name;
    }
    EXPECT_EQ(Mode(outside), 0400u);
    EXPECT_EQ(Mode(readOnly), 0400u);
    {
        FileForChange given;  // the change is given up: the mode goes back
        ASSERT_EQ(given.Open(readOnly, IfReadOnly::kMakeWritable), 0);
        EXPECT_EQ(Mode(readOnly), 0600u);
    }
    EXPECT_EQ(Mode(readOnly), 0400u);
    {
        FileForChange done;
        ASSERT_EQ(done.Open(readOnly, IfReadOnly::kMakeWritable), 0);
        ASSERT_EQ(::pwrite(done.Fd(), "DATA", 4, 0), 4);
        done.Done();
    }
    EXPECT_EQ(Read(readOnly), "DATA");
    EXPECT_EQ(Mode(readOnly), 0600u);
}

// A name goes without touching what it leads to.
TEST_F(FileWritePolicyTest, RemovingALinkKeepsItsTarget) {
    const QString outside = Write("outside", "outside", QFile::ReadOwner);
    ASSERT_TRUE(QFile::link(outside, Path("link")));
    const std::shared_ptr<FolderHandle> folder = OpenFolderAt(QFile::encodeName(dir_.path()));
    ASSERT_TRUE(folder);
    EXPECT_EQ(RemoveNameAt(folder->Fd(), "link"), 0);
    EXPECT_EQ(Entries(), QStringList({"outside"}));
    EXPECT_EQ(Mode(outside), 0400u);
    EXPECT_EQ(RemoveNameAt(folder->Fd(), "link"), ENOENT);
}

}  // namespace
}  // namespace velmora

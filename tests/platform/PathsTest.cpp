/*
 * Checks where the program keeps its data. UserDataFolder is created under XDG_DATA_HOME and is
 * searched for languages before the read-only folder, which a program run from its build tree
 * takes from the source tree.
 */
#include "platform/Paths.h"

#include "support/ScopedEnvironment.h"
#include "support/TestData.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(PathsTest, UserFolderIsCreatedAndSearchedFirst) {
    QTemporaryDir dataHome;
    test::ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", qPrintable(dataHome.path()));

    const QString userFolder = UserDataFolder();
    EXPECT_EQ(userFolder, dataHome.path() + "/Velmora");
    EXPECT_TRUE(QFileInfo(userFolder).isDir());
    EXPECT_EQ(LanguageFolders(),
              QStringList({userFolder + "/Language", ReadOnlyDataFolder() + "/Language"}));
}

TEST(PathsTest, ProgramRunFromItsBuildTreeReadsTheSourceData) {
    // canonicalPath resolves links and relative parts, so two spellings of one folder compare
    // equal.
    EXPECT_EQ(QDir(ReadOnlyDataFolder()).canonicalPath(),
              QDir(test::SourceDataFolder()).canonicalPath());
}

}  // namespace
}  // namespace velmora

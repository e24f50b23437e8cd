/*
 * Checks how playlist text is built from absolute byte paths. PlaylistEntry makes an entry
 * relative to the playlist's folder or leaves it absolute. PlaylistText joins the entries as M3U
 * or PLS with CRLF line ends, PlaylistFormatOf picks the format from the file name, and
 * WritePlaylistFile puts the bytes on disk.
 */
#include "play/PlaylistFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(PlaylistFileTest, EntriesBelowTheFolderAreRelativeByExactComponents) {
    struct Case {
        const char* path;
        const char* folder;
        const char* entry;
    };
    // An entry is relative only when the folder is a whole-component prefix of the path, compared
    // case-sensitively, so /m/lists and /m/Lists2 stay absolute. A trailing slash on the folder
    // changes nothing, the folder / drops just the leading slash, and an empty folder keeps every
    // path absolute.
    for (const Case& c : {
             Case{"/m/Lists/Rock/a.mp3", "/m/Lists", "Rock/a.mp3"},
             Case{"/m/Lists/Rock/a.mp3", "/m/Lists/", "Rock/a.mp3"},
             Case{"/m/Lists/a.mp3", "/m/Lists", "a.mp3"},
             Case{"/m/lists/a.mp3", "/m/Lists", "/m/lists/a.mp3"},  // another folder on this file system
             Case{"/m/Lists2/a.mp3", "/m/Lists", "/m/Lists2/a.mp3"},
             Case{"/n/a.mp3", "/m/Lists", "/n/a.mp3"},
             Case{"/m/a.mp3", "/", "m/a.mp3"},
             Case{"/m/a.mp3", "", "/m/a.mp3"},
         }) {
        EXPECT_EQ(PlaylistEntry(c.path, c.folder), QByteArray(c.entry)) << c.path << " in " << c.folder;
    }
}

TEST(PlaylistFileTest, M3uAndPlsByteForByte) {
    const std::vector<QByteArray> paths = {"/m/L/Rock/a.mp3", "/x/Caf\xE9 b.mp3", "/m/L/#1 hit.mp3",
                                           "/x/two\r\nlines.mp3", "/x/#c.mp3"};
    // A relative entry starting with # and any name holding CR or LF are written as file URLs with
    // those bytes percent-escaped. The raw byte in the Caf name and the absolute /x/#c.mp3 are
    // written as they are.
    EXPECT_EQ(PlaylistText(paths, "/m/L", PlaylistFormat::M3u),
              "Rock/a.mp3\r\n"
              "/x/Caf\xE9 b.mp3\r\n"
              "file:///m/L/%231%20hit.mp3\r\n"
              "file:///x/two%0D%0Alines.mp3\r\n"
              "/x/#c.mp3\r\n");
    EXPECT_EQ(PlaylistText({paths[0], paths[3]}, "/m/L", PlaylistFormat::Pls),
              "[playlist]\r\n"
              "File1=Rock/a.mp3\r\n"
              "File2=file:///x/two%0D%0Alines.mp3\r\n"
              "NumberOfEntries=2\r\n"
              "Version=2\r\n");
    EXPECT_EQ(PlaylistText({}, "/", PlaylistFormat::Pls), "[playlist]\r\nNumberOfEntries=0\r\nVersion=2\r\n");
    // The extension decides the format, with case ignored; a folder named pls plays no part.
    EXPECT_EQ(PlaylistFormatOf("/a/x.PLS"), PlaylistFormat::Pls);
    EXPECT_EQ(PlaylistFormatOf("/a/pls.m3u"), PlaylistFormat::M3u);
}

TEST(PlaylistFileTest, WritingReplacesTheFileOrLeavesItAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.m3u");
    ASSERT_TRUE(WritePlaylistFile(path, "a\r\n"));
    ASSERT_TRUE(WritePlaylistFile(path, "b\r\n"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "b\r\n");
    EXPECT_FALSE(WritePlaylistFile(dir.filePath("no/such/folder/x.m3u"), "a\r\n"));
}

}  // namespace
}  // namespace velmora

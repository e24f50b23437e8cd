/*
 * Checks the message table: the built-in English table addressed by number, a pack table built
 * from numbered lines, and the process-wide active table that MessageText reads.
 */
#include "core/Messages.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(MessagesTest, BuiltinTableHoldsEveryMessageByNumber) {
    const MessageTable table = MessageTable::Builtin();
    EXPECT_EQ(table.LineCount(), 271);  // 269 messages and two credit lines
    EXPECT_EQ(table.Text(0), "English");
    // Unused numbers hold an empty text, which differs from the "?" returned for a number the
    // table lacks.
    EXPECT_EQ(table.Text(40), "");
    EXPECT_EQ(table.Text(99),
              "The selected volume already exists in the collection. Would you like to update it?");
    EXPECT_EQ(table.Text(100), "The source doesn't contain MPEG audio files.");
    EXPECT_EQ(table.Text(234), "Auto size");
    EXPECT_EQ(table.Text(236), "Can not start the player");
    EXPECT_EQ(table.Text(241), "ID3v1 tags are written only into MPEG audio and MPEGplus files");
    EXPECT_EQ(table.Text(251), "Folder missing");
    EXPECT_EQ(table.Text(256), "The audio of the file can not be decoded");
    EXPECT_EQ(table.Text(268), "Font colour");
    EXPECT_NE(table.Text(269), "?");  // a credit line, not an absent message
}

TEST(MessagesTest, AbsentMessageIsQuestionMark) {
    // Each line starts with its three-digit number, and the text after it is the message.
    const MessageTable pack({"000Deutsch", "001Sammlung"});
    EXPECT_EQ(pack.Text(1), "Sammlung");
    EXPECT_EQ(pack.Text(2), "?");
    // Numbers below zero or past the last line both read as "?".
    EXPECT_EQ(pack.Text(-1), "?");
}

TEST(MessagesTest, ActiveTableSwitches) {
    SetActiveMessages(MessageTable({"000Deutsch"}));
    EXPECT_EQ(MessageText(Msg::LanguageName), "Deutsch");
    EXPECT_EQ(MessageText(Msg::Collection), "?");
    // Restores the shared table so later tests see English.
    SetActiveMessages(MessageTable::Builtin());
    EXPECT_EQ(MessageText(Msg::Collection), "Collection");
}

}  // namespace
}  // namespace velmora

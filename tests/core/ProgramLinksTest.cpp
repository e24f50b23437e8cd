/*
 * Checks that the feedback mail link carries the program version and the active language name in
 * its subject, with the feedback address as the mailto path.
 */
#include "core/Messages.h"
#include "core/ProgramLinks.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ProgramLinksTest, FeedbackMailCarriesVersionAndLanguageInItsSubject) {
    SetActiveMessages(MessageTable({"000Deutsch & Co"}));
    EXPECT_EQ(FeedbackSubject(), QStringLiteral("VLM ") + ProgramVersion() + QStringLiteral(" (Deutsch & Co)"));
    const QUrl url = FeedbackMailUrl();
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), FeedbackAddress());
    // the ampersand of the language name stays inside the subject
    EXPECT_EQ(QUrlQuery(url).queryItemValue("subject", QUrl::FullyDecoded), FeedbackSubject());
    // The subject reads the shared active table, so the built-in one is put back.
    SetActiveMessages(MessageTable::Builtin());
}

}  // namespace
}  // namespace velmora

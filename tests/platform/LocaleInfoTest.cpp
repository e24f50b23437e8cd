#include "platform/LocaleInfo.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace velmora {
namespace {

// The system locale is read once per process, so each locale is checked in a fresh child.
void PrintLocaleAndExit() {
    std::fprintf(stderr, "language=%s date=%s decimal=%s\n", qPrintable(LocaleLanguageName()),
                 qPrintable(DateSeparator()), qPrintable(DecimalSeparator()));
    std::exit(0);
}

TEST(LocaleInfoTest, ReadsTheUsersLocale) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* lang;
        const char* language;
        const char* expected;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", nullptr, "language=German date=\\. decimal=,"},
        {"en_US.UTF-8", nullptr, "language=English date=/ decimal=\\."},
        {"C.UTF-8", nullptr, "date=/ decimal=\\."},
        {"de_DE.UTF-8", "fr_FR", "language=French"},  // LANGUAGE chooses the language of texts
    };
    for (const Case& c : cases) {
        test::ScopedEnvironment environment;
        environment.Set("LC_ALL", nullptr).Set("LC_MESSAGES", nullptr).Set("LC_NUMERIC", nullptr)
            .Set("LC_TIME", nullptr).Set("LANG", c.lang).Set("LANGUAGE", c.language);
        EXPECT_EXIT(PrintLocaleAndExit(), testing::ExitedWithCode(0), c.expected) << c.lang;
    }
}

}  // namespace
}  // namespace velmora

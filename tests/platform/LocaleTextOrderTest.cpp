#include "platform/LocaleTextOrder.h"

#include "support/QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

// Sorted through the prepared keys, checked against the direct comparison on every pair.
QStringList Sorted(const LocaleTextOrder& order, QStringList texts) {
    for (const QString& a : texts) {
        for (const QString& b : texts) {
            EXPECT_EQ(LocaleTextOrder::Compare(order.MakeKey(a), order.MakeKey(b)), order.Compare(a, b))
                << qPrintable(a) << " / " << qPrintable(b);
        }
    }
    std::stable_sort(texts.begin(), texts.end(), [&](const QString& a, const QString& b) {
        return LocaleTextOrder::Compare(order.MakeKey(a), order.MakeKey(b)) < 0;
    });
    return texts;
}

class LocaleTextOrderTest : public testing::TestWithParam<QLocale> {};

TEST_P(LocaleTextOrderTest, IgnoresCaseInKeysAndComparisons) {
    const LocaleTextOrder order(GetParam());
    EXPECT_EQ(order.Compare("ÉTÉ", "été"), 0);
    EXPECT_EQ(order.Compare("MOTÖRHEAD", "motörhead"), 0);
    EXPECT_LT(order.Compare("apple", "Banana"), 0);
    EXPECT_GT(order.Compare("Zebra", "apple"), 0);
    EXPECT_EQ(Sorted(order, {"beta", "Alpha", "b", "ALPHA", "a", "B", ""}),
              QStringList({"", "a", "Alpha", "ALPHA", "b", "B", "beta"}));  // equal texts keep their order
}

INSTANTIATE_TEST_SUITE_P(CAndGerman, LocaleTextOrderTest,
                         testing::Values(QLocale::c(), QLocale(QLocale::German, QLocale::Germany)));

TEST(LocaleTextOrderTest, FollowsTheRulesOfALocaleThatHasThem) {
    const QStringList names{"Zebra", "Äpfel", "apfel", "Birne"};
    EXPECT_EQ(Sorted(LocaleTextOrder(QLocale(QLocale::German, QLocale::Germany)), names),
              QStringList({"apfel", "Äpfel", "Birne", "Zebra"}));
    EXPECT_EQ(Sorted(LocaleTextOrder(QLocale::c()), names), QStringList({"apfel", "Birne", "Zebra", "Äpfel"}));
}

}  // namespace
}  // namespace velmora

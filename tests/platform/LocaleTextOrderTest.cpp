/*
 * Checks LocaleTextOrder. Keys made by MakeKey must order texts the same way the direct Compare
 * does. Both must match QCollator for a real locale and plain UTF-16 code-unit comparison for the
 * C locale, with or without case. The Sorted helper checks every pair of texts first and then
 * stable-sorts by key. StableOrder must rank keys while keeping equal keys in their input order,
 * in either direction.
 */
#include "platform/LocaleTextOrder.h"

#include "support/QtPrinters.h"

#include <QCollator>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

// Sorted through the prepared keys, checked against the direct comparison on every pair.
QStringList Sorted(const LocaleTextOrder& order, QStringList texts) {
    // Every ordered pair is checked, each text against itself included, so n texts give n² checks.
    for (const QString& a : texts) {
        for (const QString& b : texts) {
            EXPECT_EQ(LocaleTextOrder::Compare(order.MakeKey(a), order.MakeKey(b)), order.Compare(a, b))
                << qPrintable(a) << " / " << qPrintable(b);
        }
    }
    // A stable sort keeps equal texts in their input order, and the expected lists rely on that.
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
    // Under the case-insensitive order, "Alpha" and "ALPHA" are equal, as are "b" and "B". Each
    // pair stays in input order, and the empty text sorts first.
    EXPECT_EQ(Sorted(order, {"beta", "Alpha", "b", "ALPHA", "a", "B", ""}),
              QStringList({"", "a", "Alpha", "ALPHA", "b", "B", "beta"}));  // equal texts keep their order
}

INSTANTIATE_TEST_SUITE_P(CAndGerman, LocaleTextOrderTest,
                         testing::Values(QLocale::c(), QLocale(QLocale::German, QLocale::Germany)));

TEST(LocaleTextOrderTest, FollowsTheRulesOfALocaleThatHasThem) {
    const QStringList names{"Zebra", "Äpfel", "apfel", "Birne"};
    // German sorts "Äpfel" next to "apfel". The C locale puts it after "Zebra", because its code
    // unit is larger than those of all ASCII letters.
    EXPECT_EQ(Sorted(LocaleTextOrder(QLocale(QLocale::German, QLocale::Germany)), names),
              QStringList({"apfel", "Äpfel", "Birne", "Zebra"}));
    EXPECT_EQ(Sorted(LocaleTextOrder(QLocale::c()), names),
              QStringList({"apfel", "Birne", "Zebra", "Äpfel"}));
}

// Qt's collator is the reference for a locale's rules; the C locale compares UTF-16 code units.
TEST(LocaleTextOrderTest, KeysOrderAsQtsCollatorAndCodeUnitsDo) {
    // The texts cover punctuation, accents, ß, Greek case pairs, CJK, a character outside the BMP
    // (a surrogate pair in UTF-16), private use, and digits that must compare as text.
    const QStringList texts{
        "",       "a",      "A",       "ab",   "a b",      "a-b",      "a_b",  "résumé",
        "resume", "Resume", "RÉSUMÉ",  "Ähre", "ahre",     "Zebra",    "zz",   "ß",
        "ss",     "straße", "Strasse", "Ω",    "ω",        "\u00e6",   "日本", "\U0001F3B5 note",
        "\uFFFD", "\uE000", "10",      "9",    "Track 02", "track 10", " x"};
    const QLocale locales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::Swedish, QLocale::Sweden)};
    for (const QLocale& locale : locales) {
        for (const Qt::CaseSensitivity sensitivity : {Qt::CaseInsensitive, Qt::CaseSensitive}) {
            const LocaleTextOrder order(locale, sensitivity);
            QCollator collator(locale);
            collator.setCaseSensitivity(sensitivity);
            for (const QString& a : texts) {
                for (const QString& b : texts) {
                    // For the C locale, the reference is QString::compare. Every other locale uses
                    // the collator.
                    const int expected =
                        locale.language() == QLocale::C ? a.compare(b, sensitivity) : collator.compare(a, b);
                    // Reference values may have any magnitude, so only their sign is compared.
                    const int sign = expected < 0 ? -1 : expected > 0 ? 1 : 0;
                    EXPECT_EQ(LocaleTextOrder::Compare(order.MakeKey(a), order.MakeKey(b)), sign)
                        << qPrintable(locale.name()) << " " << sensitivity << ": " << qPrintable(a) << " / "
                        << qPrintable(b);
                    EXPECT_EQ(order.Compare(a, b), sign);
                }
            }
        }
    }
}

TEST(LocaleTextOrderTest, StableOrderKeepsEqualKeysInPlaceBothWays) {
    const LocaleTextOrder order(QLocale::c());
    // Long common heads: the order is decided past the first bytes of the keys.
    const QStringList texts{"Track 01 - Blue Night", "track 01 - blue",        "Track 01 - Blue Night",
                            "Track 01 - Blue",       "Track 01 - Blue Nights", "A"};
    std::vector<LocaleTextOrder::Key> keys;
    for (const QString& text : texts) keys.push_back(order.MakeKey(text));
    // In ascending order "A" comes first. The two case variants of "Track 01 - Blue" (1, 3) tie,
    // and so do the two "Blue Night" entries (0, 2); each tied pair keeps its input order.
    EXPECT_EQ(LocaleTextOrder::StableOrder(keys, false), (std::vector<std::size_t>{5, 1, 3, 0, 2, 4}));
    // Descending order reverses the ranks but not the order within a tie: 0 still precedes 2, and
    // 1 still precedes 3.
    EXPECT_EQ(LocaleTextOrder::StableOrder(keys, true), (std::vector<std::size_t>{4, 0, 2, 1, 3, 5}));
}

}  // namespace
}  // namespace velmora

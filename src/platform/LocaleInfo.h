#pragma once

// What the user's locale says about dates, numbers and language.

#include <QString>

namespace velmora {

// The separator of the locale's short date format ("." for de_DE, "/" for en_US).
QString DateSeparator();
QString DecimalSeparator();
// The English name of the user's language ("German"); LANGUAGE comes before LC_MESSAGES and LANG.
QString LocaleLanguageName();

}  // namespace velmora

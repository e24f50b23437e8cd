#pragma once

// Each verb of velmora-cli lives in its own file and registers itself:
//
//   static const velmora::cli::VerbRegistration reg{"dump", "FILE", "print every node", &RunDump};
//
// A verb returns the process exit code; errors go to stderr as
// "velmora-cli: " + message text + ": " + path.

#include "platform/Settings.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <initializer_list>
#include <string>
#include <string_view>

namespace velmora::cli {

// A verb gets its arguments as the bytes the system passed: a file name that is not valid UTF-8
// keeps them.
using VerbFunction = int (*)(const QList<QByteArray>& arguments);

struct VerbRegistration {
    VerbRegistration(const char* name, const char* usage, const char* summary, VerbFunction run);
};

// Prints "velmora-cli: <text>" on stderr and returns the failure exit code.
int Fail(const QString& text);
// The same with the exit code of a run that found nothing to work on (no error).
int NothingFound(const QString& text);
// Prints the usage line of a verb on stderr and returns the usage exit code.
int UsageError(std::string_view verb);

// A path argument as messages show it.
QString PathText(const QByteArray& path);
// A text argument (a name, a label, a query) in the locale's encoding.
inline QString ArgumentText(const QByteArray& argument) { return QString::fromLocal8Bit(argument); }

// Appends text as one column of a tab-separated line: a tab is written \t and any other control
// character \xNN, so they cannot split columns or lines. A backslash that would read as the start
// of an escape (followed by t, x or a backslash) is doubled, so every field reads back one way while
// catalogue paths (MUSIC\Rock) print as they are.
void AppendField(std::string& line, std::string_view text);
// The caption line that heads a verb's tab-separated results: the names of its columns.
void PrintCaption(std::initializer_list<std::string_view> columns);

// Makes the named page (an iconv name, any case) the code page of 8-bit tag texts, over the
// TagCodePage setting; false, with a message on stderr, when there is no page of that name.
bool UseCodePageOption(const QByteArray& name);

// The user's settings, read once for the whole run and never written.
const Settings& UserSettings();

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNothingFound = 3;

}  // namespace velmora::cli

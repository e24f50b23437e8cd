#pragma once

// Each verb of velmora-cli lives in its own file and registers itself:
//
//   static const velmora::cli::VerbRegistration reg{"dump", "FILE", "print every node", &RunDump};
//
// A verb returns the process exit code; errors go to stderr as
// "velmora-cli: " + message text + ": " + path.

#include <QStringList>
#include <string_view>

namespace velmora::cli {

using VerbFunction = int (*)(const QStringList& arguments);

struct VerbRegistration {
    VerbRegistration(const char* name, const char* usage, const char* summary, VerbFunction run);
};

// Prints "velmora-cli: <text>" on stderr and returns the failure exit code.
int Fail(const QString& text);
// Prints the usage line of a verb on stderr and returns the usage exit code.
int UsageError(std::string_view verb);

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

}  // namespace velmora::cli

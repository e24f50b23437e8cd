/*
 * Runs the check verb. It makes sure the single argument is an existing folder, runs CheckTool on
 * it and prints one tab-separated line per problem. The exit code is 0 only when no problem was
 * found.
 */
#include "cli/CliVerbs.h"
#include "core/FileErrorText.h"
#include "tools/CheckTool.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace velmora::cli {
namespace {

constexpr const char* kVerb = "check";

// One line per problem: the path and its kind. Exit 1 when there was any.
int RunCheck(const QList<QByteArray>& arguments) {
    if (arguments.size() != 1 || arguments[0].startsWith('-')) return UsageError(kVerb);
    const QByteArray folder = arguments[0];
    struct stat status {};
    // Uses stat's errno when the call fails and ENOTDIR when the path exists but is not a
    // directory, so both cases share one message.
    const int error = ::stat(folder.constData(), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    if (error != 0) {
        return Fail(QStringLiteral("not a folder: ") + QFile::decodeName(folder) + QStringLiteral(" (") +
                    FileErrorText(error) + u')');
    }
    CheckTool tool;
    const std::vector<CheckProblem> problems = tool.Check(folder);
    PrintCaption({"path", "problem"});
    // All lines are built in one string and written with a single fwrite.
    std::string lines;
    for (const CheckProblem& problem : problems) {
        AppendField(lines, std::string_view(problem.path.constData(), std::size_t(problem.path.size())));
        AppendField(lines += '\t', CheckProblemText(problem).toStdString());
        lines += '\n';
    }
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    std::fflush(stdout);
    // Found problems give the same failure code as an unusable folder.
    return problems.empty() ? 0 : kExitFailure;
}

const VerbRegistration registration{
    kVerb, "FOLDER",
    "check album folders (names, MPEG-1 layer III properties), tag their files from the names and write "
    "each album's track list and playlist; prints path and problem per problem",
    &RunCheck};

}  // namespace
}  // namespace velmora::cli

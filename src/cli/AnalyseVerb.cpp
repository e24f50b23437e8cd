/*
 * Runs the analyse verb. It parses options into FileRecordOptions and collects file arguments,
 * then prints a caption line and one tab-separated line per file with the record FileRecordReader
 * returns. A file that cannot be opened is reported on stderr and sets the failure exit code,
 * while the remaining files are still printed.
 */
#include "audio/FileRecordReader.h"
#include "cli/CliVerbs.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace velmora::cli {
namespace {

constexpr const char* kVerb = "analyse";


void PrintRecord(const QByteArray& path, const std::optional<FileRecordFields>& record) {
    std::string line;
    // The path goes out as the bytes that were passed, so a name that is not valid UTF-8 prints
    // unchanged apart from AppendField's escapes.
    AppendField(line, std::string_view(path.constData(), std::size_t(path.size())));
    if (!record) {
        line += "\tskipped";
    } else {
        // Numbers come first, then texts, in the column order of the caption line.
        for (const std::int32_t number : record->numbers) (line += '\t') += std::to_string(number);
        for (const std::string& text : record->texts) AppendField(line += '\t', text);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

// One line per file: the path and the numbers and texts of the record a scan would store, or
// the path and "skipped".
int RunAnalyse(const QList<QByteArray>& arguments) {
    FileRecordOptions options;
    QList<QByteArray> files;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        // After "--" every argument is a file, so names beginning with "-" can follow it; before
        // it, an unknown dash argument is a usage error.
        if (optionsEnd || !argument.startsWith('-')) {
            files.append(argument);
        } else if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "--valid-only") {
            options.validFilesOnly = true;
        } else if (argument == "--guessed-encoder") {
            options.guessedEncoderAsComment = true;
        } else if (argument == "--prefer-tag" && i + 1 < arguments.size() &&
                   (arguments[i + 1] == "1" || arguments[i + 1] == "2")) {
            // Only "1" or "2" are taken as the value; any other value, or none, makes --prefer-tag
            // a usage error.
            options.preferTag = arguments[++i].toInt();
        } else if (argument == "--code-page" && i + 1 < arguments.size()) {
            // UseCodePageOption prints its own message, so only the usage exit code is returned.
            if (!UseCodePageOption(arguments[++i])) return kExitUsage;
        } else {
            return UsageError(kVerb);
        }
    }
    if (files.isEmpty()) return UsageError(kVerb);

    FileRecordReader reader(options);
    PrintCaption({"path", "N1", "N2", "N3", "N4", "N5", "N6", "T1", "T2", "T3", "T4", "T5", "T6"});
    int status = 0;
    for (const QByteArray& file : files) {
        // An open failure is reported with its system error text and the path, and the loop goes
        // on with the next file.
        if (!AudioFile(file).IsOpen()) {
            status = Fail(QString::fromLocal8Bit(std::strerror(AudioFile(file).OpenError())) + ": " + PathText(file));
            continue;
        }
        PrintRecord(file, reader.Read(file));
    }
    std::fflush(stdout);
    return status;
}

// The namespace-scope object registers the verb during static initialisation.
const VerbRegistration registration{kVerb,
                                    "[--valid-only] [--prefer-tag 1|2] [--guessed-encoder] [--code-page NAME] FILE...",
                                    "print the file record of each audio file (numbers and tag texts)",
                                    &RunAnalyse};

}  // namespace
}  // namespace velmora::cli

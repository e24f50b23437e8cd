/*
 * Runs the command-line program. Verbs register themselves into a name-ordered table through
 * VerbRegistration objects; main picks one by its first argument, applies the tag code page from
 * the user settings and runs it. The shared helpers here write errors to stderr with a common
 * prefix, escape result fields and print captions. Every exit after output goes through
 * FinishOutput, so a failed write to standard output changes the exit code.
 */
#include "cli/CliVerbs.h"
#include "audio/TagCodePage.h"
#include "core/FileErrorText.h"
#include "core/ProgramLinks.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace velmora::cli {
namespace {

struct Verb {
    const char* usage;
    const char* summary;
    VerbFunction run;
};

// A function-local static is built on first use, so VerbRegistration objects in other translation
// units can register during static initialisation in any order.
std::map<std::string, Verb>& Verbs() {
    static std::map<std::string, Verb> verbs;
    return verbs;
}

constexpr char kFieldsHelp[] =
    "Results are tab-separated lines under a caption line (the search's caption, or the names of the\n"
    "columns). Inside a field a tab is written \\t and any other control character\n"
    "\\xNN (two hex digits), so no field holds a tab or a line end of its own; a backslash that would\n"
    "read as the start of these (one followed by t, x or another backslash) is written \\\\. Any other\n"
    "backslash stands as it is, as in the catalogue path MUSIC\\Rock.\n";

int PrintHelp(QTextStream& out) {
    out << "Usage: velmora-cli VERB [ARGUMENTS]\n"
           "Catalogues audio files into Velmora collection files and reads them.\n\n"
           "Verbs:\n";
    // std::map keeps the verbs sorted by name, so help lists them alphabetically.
    for (const auto& [name, verb] : Verbs()) {
        out << "  " << name.c_str() << ' ' << verb.usage << "\n      " << verb.summary << '\n';
    }
    out << "\nOptions:\n"
           "  --help      print this text; VERB --help prints the usage of one verb\n"
           "  --version   print the version\n\n"
           "Exit status: 0 success, 1 error, 2 usage error, 3 nothing found.\n"
           "Settings are read from ~/.config/Velmora/Velmora.ini and never written.\n\n"
        << kFieldsHelp;
    return 0;
}

int PrintVerbHelp(const std::string& name, const Verb& verb) {
    QTextStream(stdout) << "Usage: velmora-cli " << name.c_str() << ' ' << verb.usage << "\n"
                        << verb.summary << "\n\n"
                        << kFieldsHelp;
    return 0;
}

// Everything written to standard output reached it: a full disk or a closed pipe is an error.
int FinishOutput(int exitCode) {
    const bool flushed = std::fflush(stdout) == 0;
    // errno is saved at once, because fclose below may overwrite it.
    const int flushError = errno;
    const bool written = flushed && !std::ferror(stdout);
    // stdout is closed here so that a close error is caught too; nothing may write to it after
    // FinishOutput.
    const bool closed = std::fclose(stdout) == 0;
    if (written && closed) return exitCode;
    // A write that failed earlier left no reason behind.
    const int reason = !flushed ? flushError : !closed ? errno : 0;
    Fail(FileFailureText(Msg::CannotSaveFile, QStringLiteral("standard output"), reason));
    return kExitFailure;
}

bool IsHelpOption(const QByteArray& argument) { return argument == "--help" || argument == "-h"; }

}  // namespace

const Settings& UserSettings() {
    // Loaded on the first call and kept for the rest of the run; the settings are only read.
    static const Settings settings = [] {
        Settings loaded;
        LoadSettings(*OpenUserSettings(), loaded);
        return loaded;
    }();
    return settings;
}

VerbRegistration::VerbRegistration(const char* name, const char* usage, const char* summary,
                                   VerbFunction run) {
    // A later registration under the same name replaces the earlier one.
    Verbs()[name] = Verb{usage, summary, run};
}

bool UseCodePageOption(const QByteArray& name) {
    const std::optional<CodePage> page = CodePage::Named(name.toStdString());
    if (!page) {
        QTextStream(stderr) << "velmora-cli: unknown code page: " << QString::fromLocal8Bit(name) << '\n';
        return false;
    }
    // Runs after main has set the page from the settings, so the named page overrides that choice
    // for the rest of the run.
    SetTagCodePage(*page);
    return true;
}

int Fail(const QString& text) {
    QTextStream(stderr) << "velmora-cli: " << text << '\n';
    return kExitFailure;
}

int NothingFound(const QString& text) {
    // Prints like Fail but returns kExitNothingFound instead of kExitFailure.
    Fail(text);
    return kExitNothingFound;
}

void AppendField(std::string& line, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // A backslash is doubled only when it could be read as the start of an escape: the two
        // characters \t come out as \\t, while the backslash in MUSIC\Rock stays single.
        if (c == '\\' && (next == '\\' || next == 't' || next == 'x')) {
            line += "\\\\";
        } else if (c == '\t') {
            line += "\\t";
        } else if (byte < ' ') {
            line += "\\x";
            line += kHex[byte >> 4];
            line += kHex[byte & 15];
        } else {
            line += c;
        }
    }
}

void PrintCaption(std::initializer_list<std::string_view> columns) {
    std::string line;
    // Column names are joined by tabs without escaping, and the first gets no leading tab.
    for (const std::string_view column : columns) (line += line.empty() ? "" : "\t") += column;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

QString PathText(const QByteArray& path) { return QFile::decodeName(path); }

int UsageError(std::string_view verb) {
    const auto found = Verbs().find(std::string(verb));
    QTextStream err(stderr);
    if (found == Verbs().end()) {
        err << "velmora-cli: unknown verb '" << QString::fromUtf8(verb.data(), qsizetype(verb.size()))
            << "'; try velmora-cli --help\n";
    } else {
        // A known verb gets its usage line, an unknown one a pointer to --help; both return
        // kExitUsage.
        err << "usage: velmora-cli " << found->first.c_str() << ' ' << found->second.usage << '\n';
    }
    return kExitUsage;
}

}  // namespace velmora::cli

int main(int argc, char* argv[]) {
    using namespace velmora::cli;
    // The cover verb measures and draws text: it needs fonts, through Qt's offscreen platform.
    const bool needsFonts = argc > 1 && std::strcmp(argv[1], "cover") == 0;
    // Set before the application object is built, because QGuiApplication picks its platform
    // plugin when it is constructed; every other verb runs under a plain QCoreApplication.
    if (needsFonts) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        needsFonts ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    // These names decide where a default QSettings looks for the user settings file.
    QCoreApplication::setOrganizationName("Velmora");
    QCoreApplication::setApplicationName("Velmora");
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QByteArray(argv[i]));
    if (arguments.isEmpty() || IsHelpOption(arguments.first())) {
        {
            // The inner scope destroys the QTextStream, which flushes its text into stdout before
            // FinishOutput closes it.
            QTextStream out(stdout);
            PrintHelp(out);
        }
        return FinishOutput(0);
    }
    if (arguments.first() == "--version") {
        QTextStream(stdout) << "velmora-cli " << velmora::ProgramVersion() << '\n';
        return FinishOutput(0);
    }
    const std::string verb = arguments.takeFirst().toStdString();
    const auto found = Verbs().find(verb);
    if (found == Verbs().end()) return UsageError(verb);
    // --help or -h anywhere among the verb's arguments prints that verb's usage instead of running
    // it.
    if (std::any_of(arguments.begin(), arguments.end(), IsHelpOption)) {
        return FinishOutput(PrintVerbHelp(verb, found->second));
    }
    // The settings' code page applies to every verb unless the verb overrides it through
    // UseCodePageOption.
    velmora::SetTagCodePage(velmora::CodePageOfSetting(velmora::cli::UserSettings().TagCodePage.toStdString()));
    return FinishOutput(found->second.run(arguments));
}

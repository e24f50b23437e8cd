#include "cli/CliVerbs.h"
#include "audio/TagCodePage.h"
#include "core/ProgramLinks.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QTextStream>

#include <algorithm>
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

std::map<std::string, Verb>& Verbs() {
    static std::map<std::string, Verb> verbs;
    return verbs;
}

QList<QByteArray>& NativeArgumentList() {
    static QList<QByteArray> arguments;
    return arguments;
}

int PrintHelp(QTextStream& out) {
    out << "Usage: velmora-cli VERB [ARGUMENTS]\n"
           "Catalogues audio files into Velmora collection files and reads them.\n\n"
           "Verbs:\n";
    for (const auto& [name, verb] : Verbs()) {
        out << "  " << name.c_str() << ' ' << verb.usage << "\n      " << verb.summary << '\n';
    }
    out << "\nOptions:\n"
           "  --help      print this text; VERB --help prints the usage of one verb\n"
           "  --version   print the version\n\n"
           "Exit status: 0 success, 1 error, 2 usage error, 3 nothing found.\n"
           "Settings are read from ~/.config/Velmora/Velmora.ini and never written.\n";
    return 0;
}

int PrintVerbHelp(const std::string& name, const Verb& verb) {
    QTextStream(stdout) << "Usage: velmora-cli " << name.c_str() << ' ' << verb.usage << "\n"
                        << verb.summary << '\n';
    return 0;
}

bool IsHelpOption(const QString& argument) { return argument == "--help" || argument == "-h"; }

}  // namespace

const Settings& UserSettings() {
    static const Settings settings = [] {
        Settings loaded;
        LoadSettings(*OpenUserSettings(), loaded);
        return loaded;
    }();
    return settings;
}

VerbRegistration::VerbRegistration(const char* name, const char* usage, const char* summary,
                                   VerbFunction run) {
    Verbs()[name] = Verb{usage, summary, run};
}

bool UseCodePageOption(const QByteArray& name) {
    const std::optional<CodePage> page = CodePage::Named(name.toStdString());
    if (!page) {
        QTextStream(stderr) << "velmora-cli: unknown code page: " << QString::fromLocal8Bit(name) << '\n';
        return false;
    }
    SetTagCodePage(*page);
    return true;
}

int Fail(const QString& text) {
    QTextStream(stderr) << "velmora-cli: " << text << '\n';
    return kExitFailure;
}

int NothingFound(const QString& text) {
    Fail(text);
    return kExitNothingFound;
}

void AppendField(std::string& line, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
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

QList<QByteArray> NativeArguments() { return NativeArgumentList(); }

int UsageError(std::string_view verb) {
    const auto found = Verbs().find(std::string(verb));
    QTextStream err(stderr);
    if (found == Verbs().end()) {
        err << "velmora-cli: unknown verb '" << QString::fromUtf8(verb.data(), qsizetype(verb.size()))
            << "'; try velmora-cli --help\n";
    } else {
        err << "usage: velmora-cli " << found->first.c_str() << ' ' << found->second.usage << '\n';
    }
    return kExitUsage;
}

}  // namespace velmora::cli

int main(int argc, char* argv[]) {
    using namespace velmora::cli;
    // The cover verb measures and draws text: it needs fonts, through Qt's offscreen platform.
    const bool needsFonts = argc > 1 && std::strcmp(argv[1], "cover") == 0;
    if (needsFonts) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        needsFonts ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setOrganizationName("Velmora");
    QCoreApplication::setApplicationName("Velmora");
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.isEmpty() || IsHelpOption(arguments.first())) {
        QTextStream out(stdout);
        return PrintHelp(out);
    }
    if (arguments.first() == "--version") {
        QTextStream(stdout) << "velmora-cli " << velmora::ProgramVersion() << '\n';
        return 0;
    }
    const std::string verb = arguments.takeFirst().toStdString();
    for (int i = 2; i < argc; ++i) NativeArgumentList().append(QByteArray(argv[i]));
    const auto found = Verbs().find(verb);
    if (found == Verbs().end()) return UsageError(verb);
    if (std::any_of(arguments.begin(), arguments.end(), IsHelpOption)) return PrintVerbHelp(verb, found->second);
    velmora::SetTagCodePage(velmora::CodePageOfSetting(velmora::cli::UserSettings().TagCodePage.toStdString()));
    return found->second.run(arguments);
}

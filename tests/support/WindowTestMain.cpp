// The main of a window test program: `program [Class [Qt Test arguments]]`.
#include "support/WindowTests.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::test {
namespace {

// Filled while the program's statics start, so it must exist before the first of them.
std::map<std::string, WindowTestMaker>& Registered() {
    static std::map<std::string, WindowTestMaker> tests;
    return tests;
}

// "velmora::ScanThreadTest" is asked for as ScanThreadTest.
std::string_view ShortName(std::string_view className) {
    const std::size_t colons = className.rfind("::");
    return colons == std::string_view::npos ? className : className.substr(colons + 2);
}

}  // namespace

bool RegisterWindowTest(const char* className, WindowTestMaker make) {
    return Registered().emplace(ShortName(className), make).second;
}

}  // namespace velmora::test

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);

    std::vector<char*> arguments(argv, argv + argc);
    std::string only;
    if (arguments.size() > 1 && arguments[1][0] != '-') {
        only = arguments[1];
        arguments.erase(arguments.begin() + 1);
        // Named as a program of its own: classes that ctest runs side by side keep apart the
        // folders and settings named after the program, and their temporary folders' names.
        QCoreApplication::setApplicationName(QCoreApplication::applicationName() + '_' + QString::fromStdString(only));
    }
    const auto& tests = velmora::test::Registered();
    if (!only.empty() && !tests.contains(only)) {
        std::fprintf(stderr, "%s: no window test class %s; this program holds:\n", argv[0], only.c_str());
        for (const auto& [name, make] : tests) std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    int failedClasses = 0;
    for (const auto& [name, make] : tests) {
        if (!only.empty() && name != only) continue;
        const std::unique_ptr<QObject> test = make();
        if (QTest::qExec(test.get(), int(arguments.size()), arguments.data()) != 0) ++failedClasses;
    }
    return failedClasses == 0 ? 0 : 1;
}

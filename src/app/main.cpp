#include "app/MainWindow.h"
#include "platform/BackgroundJob.h"
#include "widgets/AppIcons.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Velmora");
    QApplication::setWindowIcon(velmora::LoadIcon(velmora::AppIcon::Program));  // every dialog's too
    int code = 0;
    {
        velmora::MainWindow window;
        const QStringList arguments = QApplication::arguments();
        window.StartUp(arguments.value(1));
        window.activateWindow();
        code = app.exec();
    }
    // An abandoned scan may still be stuck on a drive that does not answer: the program ends
    // without it, and before the objects it might still touch are destroyed.
    if (!velmora::WaitForBackgroundWork(std::chrono::seconds(2))) std::_Exit(code);
    return code;
}

#include "app/MainWindow.h"
#include "widgets/AppIcons.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Velmora");
    QApplication::setWindowIcon(velmora::LoadIcon(velmora::AppIcon::Program));  // every dialog's too
    velmora::MainWindow window;
    const QStringList arguments = QApplication::arguments();
    window.StartUp(arguments.value(1));
    window.activateWindow();
    return app.exec();
}

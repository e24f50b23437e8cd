#include "app/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Velmora");
    velmora::MainWindow window;
    const QStringList arguments = QApplication::arguments();
    window.StartUp(arguments.value(1));
    window.show();
    window.activateWindow();
    return app.exec();
}

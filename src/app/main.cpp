#include "app/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Velmora");
    velmora::MainWindow window;
    window.StartUp();
    window.show();
    return app.exec();
}

#pragma once

#include <QDialog>

namespace velmora {

// The program's name, version and release date, terms of use, and the maker's mail and web
// links, which open through the desktop.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};
using TForm4 = AboutDialog;

void ShowAboutDialog(QWidget* parent);

}  // namespace velmora

#pragma once

#include <QMainWindow>

#include <array>

class QLabel;
class QSplitter;
class QTableView;
class QTreeView;

namespace velmora {

class MainActions;

// The main window: menus and tool bar, the view tree of volumes and folders beside the file
// list, and a status bar of six panels.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    MainActions& Actions() const { return *actions_; }
    QTreeView* ViewTree() const { return viewTree_; }
    QTableView* FileList() const { return fileList_; }
    QSplitter* Splitter() const { return splitter_; }

    // Captions, hints and the status bar hint from the active message table.
    void Retranslate();
    void SetStatusTexts(const std::array<QString, 6>& texts);
    QString StatusText(int panel) const;

private:
    void BuildBrowser();
    void BuildStatusBar();
    void ConnectCommands();
    void ApplyGridLines(bool on);
    void ApplyHotTrack(bool on);
    void ChooseFont();

    MainActions* actions_;
    QSplitter* splitter_ = nullptr;
    QTreeView* viewTree_ = nullptr;
    QTableView* fileList_ = nullptr;
    std::array<QLabel*, 6> statusPanels_{};
};
using TForm1 = MainWindow;

}  // namespace velmora

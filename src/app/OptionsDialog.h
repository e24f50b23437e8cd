#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace velmora {

struct Settings;

// The general settings, the code page of 8-bit tag texts and the language pack. Ok stores them
// into the settings; Cancel changes nothing.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(Settings& settings, const QStringList& languageFolders, QWidget* parent = nullptr);

    QComboBox* LanguageList() const { return languages_; }
    QComboBox* CodePageList() const { return codePages_; }
    QString LanguageName() const;

    void accept() override;

private:
    void ShowLanguageName(int entry);

    Settings& settings_;
    QStringList folders_;
    QCheckBox* autoBackup_;
    QCheckBox* validFiles_;
    QCheckBox* guessedEncoder_;
    QCheckBox* updateMounted_;
    QCheckBox* fingerprint_;
    QRadioButton* id3v1_;
    QRadioButton* id3v2_;
    QCheckBox* autoOpen_;
    QCheckBox* windowSettings_;
    QComboBox* codePages_;
    QComboBox* languages_;
    QLabel* languageName_;
};
using TForm15 = OptionsDialog;

// Shows the dialog; true when it was confirmed.
bool ShowOptionsDialog(Settings& settings, const QStringList& languageFolders, QWidget* parent);

}  // namespace velmora

#pragma once

#include "play/Playback.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmora {

struct Settings;

// The general settings, the code page of 8-bit tag texts, the language pack and the commands that
// play and enqueue, each with a Test button. Ok stores them into the settings; Cancel changes
// nothing.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(Settings& settings, const QStringList& languageFolders, QWidget* parent = nullptr);

    QComboBox* LanguageList() const { return languages_; }
    QComboBox* CodePageList() const { return codePages_; }
    QString LanguageName() const;
    QLineEdit* CommandEdit(PlayVerb verb) const;
    QPushButton* TestButton(PlayVerb verb) const;

    // Tries a command on a short playlist; by default it writes the playlist into the user's data
    // folder and starts the player.
    using PlayerTester = std::function<PlayerTest(PlayVerb verb, const QString& command)>;
    void SetPlayerTester(PlayerTester tester) { testPlayer_ = std::move(tester); }

    void accept() override;

private:
    void ShowLanguageName(int entry);
    void TestCommand(PlayVerb verb);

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
    QLineEdit* playCommand_;
    QLineEdit* enqueueCommand_;
    QPushButton* testPlay_;
    QPushButton* testEnqueue_;
    PlayerTester testPlayer_;
};
using TForm15 = OptionsDialog;

// Shows the dialog; true when it was confirmed.
bool ShowOptionsDialog(Settings& settings, const QStringList& languageFolders, QWidget* parent);

}  // namespace velmora

/*
 * Edits the user's settings in a modal dialog. The constructor copies each setting into its
 * widget, fills the code page and language lists, and lays out the groups. accept copies the
 * widgets back into Settings; Cancel never touches them. The Test buttons call testPlayer_. By
 * default it prepares a test playlist in the background behind a wait window and then launches the
 * player; SetPlayerTester can replace it.
 */
#include "app/OptionsDialog.h"

#include "app/DesktopLauncher.h"
#include "core/LanguagePacks.h"
#include "core/Messages.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/MessageWindow.h"
#include "widgets/OkCancelButtons.h"
#include "widgets/WaitWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <tuple>

namespace velmora {
namespace {

// The group owns its layout and the widgets added to it, which stack vertically under the message
// as title.
QGroupBox* Group(Msg message, std::initializer_list<QWidget*> widgets) {
    auto* group = new QGroupBox(MessageText(message));
    auto* layout = new QVBoxLayout(group);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    return group;
}

}  // namespace

OptionsDialog::OptionsDialog(Settings& settings, const QStringList& languageFolders, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      folders_(languageFolders),
      autoBackup_(new QCheckBox(MessageText(Msg::BackupOldCollections))),
      validFiles_(new QCheckBox(MessageText(Msg::ScanValidFilesOnly))),
      guessedEncoder_(new QCheckBox(MessageText(Msg::GuessedEncoderAsComment))),
      updateMounted_(new QCheckBox(MessageText(Msg::UpdateMountedVolumes))),
      fingerprint_(new QCheckBox(MessageText(Msg::TakeFingerprints))),
      id3v1_(new QRadioButton(QStringLiteral("ID3v1.1"))),
      id3v2_(new QRadioButton(QStringLiteral("ID3v2"))),
      autoOpen_(new QCheckBox(MessageText(Msg::AutoOpenLastCollection))),
      windowSettings_(new QCheckBox(MessageText(Msg::RestoreWindowSettings))),
      codePages_(new QComboBox),
      languages_(new QComboBox),
      languageName_(new QLabel),
      playCommand_(new QLineEdit(settings.PlayCommand)),
      enqueueCommand_(new QLineEdit(settings.EnqueueCommand)),
      testPlay_(new QPushButton(MessageText(Msg::TestButton))),
      testEnqueue_(new QPushButton(MessageText(Msg::TestButton))),
      testPlayer_([](PlayVerb verb, const QString& command) {
          // The immediately invoked lambda ends the wait window's scope once the playlist is
          // prepared, so the window is gone before the player is launched.
          const PreparedPlay play = [&] {
              const WaitWindowScope wait(MessageText(Msg::Listing));
              SetWaitText(MessageText(Msg::CreatePlaylist) + QStringLiteral("..."));
              return RunBehindWaitWindow(
                  [verb, command](JobProgress&) { return PrepareTestPlay(verb, command, UserDataFolder()); });
          }();
          DesktopLauncher launcher;
          return LaunchTestPlay(play, launcher);
      }) {
    setWindowTitle(MessageText(Msg::Options));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Entry 0 always stands for the default language; the pack names start at entry 1.
    languages_->addItem(MessageText(Msg::DefaultLanguage).toLower());
    languages_->addItems(LanguagePackChoices(folders_));
    int selected = 0;
    // Names are matched case-insensitively, so a setting of "deutsch" selects "Deutsch". With no
    // match the default entry stays selected.
    for (int entry = 1; entry < languages_->count(); ++entry) {
        if (languages_->itemText(entry).compare(settings_.LangName, Qt::CaseInsensitive) == 0) selected = entry;
    }
    languages_->setCurrentIndex(selected);
    languageName_->setTextFormat(Qt::PlainText);
    languageName_->setMinimumWidth(120);
    // For entry 0 this only clears the label.
    ShowLanguageName(selected);
    // activated fires only on the user's choice, not on setCurrentIndex above.
    connect(languages_, &QComboBox::activated, this, &OptionsDialog::ShowLanguageName);

    autoBackup_->setChecked(settings_.AutoBackup);
    validFiles_->setChecked(settings_.ValidFiles);
    guessedEncoder_->setChecked(settings_.GuessedEncoder);
    updateMounted_->setChecked(settings_.UpdateMounted);
    fingerprint_->setChecked(settings_.Fingerprint);
    (settings_.PreferTag == 2 ? id3v2_ : id3v1_)->setChecked(true);
    autoOpen_->setChecked(settings_.AutoOpen);
    windowSettings_->setChecked(settings_.UseWindowSettings);
    for (const std::string& page : CommonCodePages()) codePages_->addItem(QString::fromStdString(page));
    const QString codePage = QString::fromStdString(CodePageOfSetting(settings_.TagCodePage.toStdString()).Name());
    // A stored code page outside the common list is appended, so it is still shown and is kept by
    // accept.
    if (codePages_->findText(codePage) < 0) codePages_->addItem(codePage);
    codePages_->setCurrentText(codePage);

    auto* tagVersion = new QGroupBox(MessageText(Msg::PreferredTagVersion));
    auto* tagLayout = new QHBoxLayout(tagVersion);
    tagLayout->addWidget(id3v1_);
    tagLayout->addWidget(id3v2_);
    tagLayout->addStretch();
    tagLayout->addWidget(new QLabel(QStringLiteral("8-bit texts:")));
    tagLayout->addWidget(codePages_);

    auto* language = new QGroupBox(MessageText(Msg::LanguagePack));
    auto* languageLayout = new QHBoxLayout(language);
    languageLayout->addWidget(languages_, 1);
    languageLayout->addWidget(languageName_, 1);

    auto* player = new QGroupBox(MessageText(Msg::Player));
    auto* playerLayout = new QGridLayout(player);
    const QString hint = MessageText(Msg::PlayerCommandHint);
    // Each row pairs a caption, an edit, a Test button and the verb that button tests.
    const std::array rows = {std::tuple{Msg::PlayCommand, playCommand_, testPlay_, PlayVerb::Play},
                             std::tuple{Msg::EnqueueCommand, enqueueCommand_, testEnqueue_, PlayVerb::Enqueue}};
    for (int row = 0; row < int(rows.size()); ++row) {
        const auto& [caption, edit, test, verb] = rows[std::size_t(row)];
        auto* label = new QLabel(MessageText(caption));
        label->setBuddy(edit);
        edit->setPlaceholderText(hint);
        edit->setToolTip(hint);
        edit->setMinimumWidth(260);
        test->setAutoDefault(false);  // Enter still confirms the dialog
        // The verb is copied with an init-capture because a structured binding cannot be captured
        // directly in C++17.
        connect(test, &QPushButton::clicked, this, [this, verb = verb] { TestCommand(verb); });
        playerLayout->addWidget(label, row, 0);
        playerLayout->addWidget(edit, row, 1);
        playerLayout->addWidget(test, row, 2);
    }

    QDialogButtonBox* buttons = OkCancelButtons(*this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        Group(Msg::GeneralSettings, {autoBackup_, validFiles_, guessedEncoder_, updateMounted_, fingerprint_}));
    layout->addWidget(tagVersion);
    layout->addWidget(Group(Msg::OnStartUp, {autoOpen_, windowSettings_}));
    layout->addWidget(language);
    layout->addWidget(player);
    layout->addWidget(buttons);
    // SetFixedSize fixes the dialog to its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    AddButtonMnemonics(*this);
}

QString OptionsDialog::LanguageName() const { return languageName_->text(); }

void OptionsDialog::ShowLanguageName(int entry) {
    // Covers the default entry (0) and no selection (-1).
    if (entry <= 0) {
        languageName_->clear();
        return;
    }
    const std::optional<LanguagePack> pack = FindLanguagePack(folders_, languages_->itemText(entry));
    QString error;
    const std::optional<QString> name =
        pack ? ReadLanguageName(pack->path, &error) : std::nullopt;
    if (name) {
        languageName_->setText(*name);
    } else {
        // The label is left as it was when the name cannot be read.
        ShowErrorMessage(pack ? error
                              : MessageText(Msg::CannotOpenFile) + QStringLiteral(": ") +
                                    languages_->itemText(entry));
    }
}

QLineEdit* OptionsDialog::CommandEdit(PlayVerb verb) const {
    return verb == PlayVerb::Play ? playCommand_ : enqueueCommand_;
}

QPushButton* OptionsDialog::TestButton(PlayVerb verb) const {
    return verb == PlayVerb::Play ? testPlay_ : testEnqueue_;
}

void OptionsDialog::TestCommand(PlayVerb verb) {
    // The command is trimmed exactly as accept stores it, so the test runs what would be saved.
    const PlayerTest test = testPlayer_(verb, CommandEdit(verb)->text().trimmed());
    if (test.started) {
        ShowInformationMessage(test.text);
    } else {
        ShowErrorMessage(test.text);
    }
}

void OptionsDialog::accept() {
    const int entry = languages_->currentIndex();
    // The default entry stores an empty name.
    settings_.LangName = entry > 0 ? languages_->itemText(entry) : QString();
    settings_.AutoBackup = autoBackup_->isChecked();
    settings_.ValidFiles = validFiles_->isChecked();
    settings_.GuessedEncoder = guessedEncoder_->isChecked();
    settings_.UpdateMounted = updateMounted_->isChecked();
    settings_.Fingerprint = fingerprint_->isChecked();
    settings_.PreferTag = id3v2_->isChecked() ? 2 : 1;
    settings_.TagCodePage = codePages_->currentText();
    settings_.AutoOpen = autoOpen_->isChecked();
    settings_.UseWindowSettings = windowSettings_->isChecked();
    settings_.PlayCommand = playCommand_->text().trimmed();
    settings_.EnqueueCommand = enqueueCommand_->text().trimmed();
    QDialog::accept();
}

// Settings are changed only when this returns true.
bool ShowOptionsDialog(Settings& settings, const QStringList& languageFolders, QWidget* parent) {
    OptionsDialog dialog(settings, languageFolders, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace velmora

/*
 * Edits the ID3v1 tag of MPEG audio and MPEGplus files chosen in a drive and folder picker. Each
 * of the six tag fields has a check box that enables its edit and decides whether Save writes that
 * field. Selecting a file reads its tag in a background job and fills the edits. Save and Remove
 * act on every selected file off the window thread behind the wait window, deselecting each file
 * written and putting the count in the status line. The check box states come from settings on
 * construction and are written back when the dialog closes.
 */
#include "tools/ui/TagEditorDialog.h"

#include "audio/AudioFormats.h"
#include "audio/Id3v1.h"
#include "core/MessageIds.h"
#include "core/Messages.h"
#include "widgets/DriveFolderPicker.h"
#include "tools/ui/FileErrorWindow.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/MessageWindow.h"
#include "widgets/WaitWindow.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {
namespace {

constexpr Msg kCaptions[kTagFieldCount] = {Msg::Title, Msg::Artist, Msg::Album, Msg::Track, Msg::Year, Msg::Comment};
// These limits follow the ID3v1.1 layout in kCaptions order: the comment shares its 30 bytes with
// the track number, so Comment allows 28 characters and Track two digits.
constexpr int kMaxLengths[kTagFieldCount] = {30, 30, 30, 2, 4, 28};

// The picker lists only files whose name gives one of these two formats, so other audio formats
// stay hidden.
bool IsTagEditorFile(const QByteArray& name) {
    const AudioFormat format = AudioFormatOfName(std::string_view(name.constData(), std::size_t(name.size())));
    return format == AudioFormat::kMpegAudio || format == AudioFormat::kMpegPlus;
}

}  // namespace

TagEditorDialog::TagEditorDialog(const VolumeTable& volumes, Settings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings),
      picker_(new DriveFolderPicker(volumes, IsTagEditorFile, settings.LastEditDir)),
      save_(new QPushButton(MessageText(Msg::SaveButton))), remove_(new QPushButton(MessageText(Msg::Remove))),
      status_(new QLabel) {
    setWindowTitle(MessageText(Msg::TagEditor));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Extended selection lets Save and Remove act on several files at once, while the current row
    // alone decides which tag fills the edits.
    picker_->Files()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* source = new QGroupBox(MessageText(Msg::Source));
    (new QVBoxLayout(source))->addWidget(picker_);

    auto* tag = new QGroupBox(MessageText(Msg::TagInfoTitle));
    auto* grid = new QGridLayout(tag);
    for (int field = 0; field < kTagFieldCount; ++field) {
        switches_[field] = new QCheckBox(MessageText(kCaptions[field]));
        // Each check box starts from the stored setting of its field; done writes the states back.
        switches_[field]->setChecked(settings_.TagField[std::size_t(field)]);
        edits_[field] = new QLineEdit;
        edits_[field]->setMaxLength(kMaxLengths[field]);
        grid->addWidget(switches_[field], field, 0);
        grid->addWidget(edits_[field], field, 1);
        connect(switches_[field], &QCheckBox::toggled, this, &TagEditorDialog::UpdateEnabling);
        // Return in a field saves only when at least one field is switched on, the same rule that
        // enables the Save button.
        connect(edits_[field], &QLineEdit::returnPressed, this, [this] {
            if (save_->isEnabled()) SaveSelected();
        });
    }
    auto* close = new QPushButton(MessageText(Msg::Close));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {save_, remove_, close}) {
        // Auto-default is off for every button, so pressing Return is not taken as a click on a
        // focused button.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto* right = new QVBoxLayout;
    right->addWidget(tag);
    right->addStretch();
    status_->setTextFormat(Qt::PlainText);
    right->addWidget(status_);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(source, 1);
    layout->addLayout(right, 1);

    connect(save_, &QPushButton::clicked, this, &TagEditorDialog::SaveSelected);
    connect(remove_, &QPushButton::clicked, this, &TagEditorDialog::RemoveSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Both signals refresh the edits. currentRowChanged covers keyboard moves, and itemClicked
    // covers a click on the row already current, which does not change the row.
    connect(picker_->Files(), &QListWidget::currentRowChanged, this, &TagEditorDialog::ShowCurrentFile);
    connect(picker_->Files(), &QListWidget::itemClicked, this, &TagEditorDialog::ShowCurrentFile);
    UpdateEnabling();
    AddButtonMnemonics(*this);
}

void TagEditorDialog::UpdateEnabling() {
    bool any = false;
    for (int field = 0; field < kTagFieldCount; ++field) {
        const bool on = switches_[field]->isChecked();
        edits_[field]->setEnabled(on);
        // Switched-off edits get the button background, so they look greyed.
        edits_[field]->setBackgroundRole(on ? QPalette::Base : QPalette::Button);
        any = any || on;
    }
    // Save needs at least one field switched on; Remove does not depend on the switches.
    save_->setEnabled(any);
}

void TagEditorDialog::ClearEdits() {
    for (QLineEdit* edit : edits_) edit->clear();
}

void TagEditorDialog::ShowCurrentFile() {
    // The edits are cleared first, so a file without a tag, or one whose read fails, shows empty
    // fields.
    ClearEdits();
    const int row = picker_->Files()->currentRow();
    if (row < 0) {
        // With no current row, a read still under way is abandoned and the edits stay empty.
        reader_.Abandon();
        return;
    }
    reader_.Start(
        [path = picker_->FilePath(row)](JobProgress&) {
            TID3v1Tag tag;
            // The job yields a tag only when the file loads and actually holds one; nullopt leaves
            // the edits empty.
            return tag.LoadFromFile(path) && tag.Exists() ? std::optional(tag) : std::nullopt;
        },
        [this](const std::optional<TID3v1Tag>& tag) {
            if (!tag) return;
            // The array follows the kCaptions order. Track is the only numeric field, so its slot
            // is null and the loop shows Track() as a number instead.
            const std::string* texts[] = {&tag->Title(), &tag->Artist(), &tag->Album(), nullptr, &tag->Year(), &tag->Comment()};
            for (int field = 0; field < kTagFieldCount; ++field) {
                edits_[field]->setText(texts[field] ? QString::fromStdString(*texts[field]) : QString::number(tag->Track()));
            }
        });
}

QString TagEditorDialog::Status() const { return status_->text(); }

bool TagEditorDialog::ForEachSelected(const std::function<TagWriteOutcome(const FileLocation&)>& write, Msg failure,
                                      int& done) {
    QListWidget* files = picker_->Files();
    std::vector<int> rows;
    std::vector<FileLocation> paths;
    // Rows and paths are collected together, so index i in both lists refers to the same file even
    // after rows are deselected.
    for (int row = 0; row < files->count(); ++row) {
        if (!files->item(row)->isSelected()) continue;
        rows.push_back(row);
        paths.push_back(picker_->FilePath(row));
    }
    std::size_t next = 0;
    while (next < paths.size()) {
        // The files are written off the window thread, up to the first that fails.
        const std::vector<TagWriteOutcome> outcomes = [&, first = next] {
            // The wait window lasts only for this pass, so it is closed before any error is shown.
            const WaitWindowScope wait(windowTitle());
            return RunBehindWaitWindow([&](JobProgress&) {
                std::vector<TagWriteOutcome> written;
                for (std::size_t file = first; file < paths.size(); ++file) {
                    written.push_back(write(paths[file]));
                    if (written.back().result != TagWriteResult::kDone) break;
                }
                return written;
            });
        }();
        // Example: five files are selected and the third fails. The pass returns three outcomes:
        // the first two files are deselected and counted, and the third is reported. If the user
        // goes on, the next pass starts at the fourth file.
        for (const TagWriteOutcome& outcome : outcomes) {
            const std::size_t file = next++;
            if (outcome.result == TagWriteResult::kDone) {
                files->item(rows[file])->setSelected(false);
                ++done;
            } else if (!ShowFileError(TagWriteFailureText(outcome, failure, paths[file]), true)) {
                return false;
            }
        }
    }
    return true;
}

void TagEditorDialog::SaveSelected() {
    TagFieldValues values;
    for (int field = 0; field < kTagFieldCount; ++field) {
        values.enabled[std::size_t(field)] = switches_[field]->isChecked();
        // Every field's text is passed along with its switch, and SaveTagFields decides which
        // fields are written.
        values.texts[std::size_t(field)] = edits_[field]->text().toStdString();
    }
    int done = 0;
    ForEachSelected([&](const FileLocation& path) { return SaveTagFields(path, values); }, Msg::CannotWriteTag, done);
    // The count is shown even after Cancel, giving how many files were written before it.
    status_->setText(TagsWrittenText(done));
}

void TagEditorDialog::RemoveSelected() {
    // With nothing selected, Remove does nothing and asks nothing.
    if (picker_->Files()->selectedItems().isEmpty()) return;
    // Any answer but Yes (result 1) leaves the tags untouched.
    if (ShowMessageWindow(MessageText(Msg::RemoveTagsQuestion), MessageText(Msg::Confirmation), MessageText(Msg::Yes),
                          MessageText(Msg::No), {}, 2, kQuestionIcon) != 1) {
        return;
    }
    int done = 0;
    // The edits are cleared only when the run was not cancelled.
    if (ForEachSelected(&RemoveTagFields, Msg::CannotRemoveTag, done)) ClearEdits();
    status_->setText(TagsRemovedText(done));
}

void TagEditorDialog::done(int result) {
    // The switch states are saved on every close, whether the dialog was accepted or rejected.
    for (int field = 0; field < kTagFieldCount; ++field) settings_.TagField[std::size_t(field)] = switches_[field]->isChecked();
    QDialog::done(result);
}

}  // namespace velmora

/*
 * Builds a four-page tab dialog for Name, Property, Tag and Duplicates, each page filled from the
 * settings. UpdateEnabling runs after every edit, toggle and page switch. It greys out property
 * lists whose term is off and forces the Files scope when tags or audio are compared. It also
 * enables Find and On drive only when the current page has something to search for. Confirm and
 * SearchOnDrive both end in StoreSettings, which writes every page back, then accept.
 * SearchOnDrive first records the picked drive path.
 */
#include "search/ui/FindDialog.h"

#include "core/Messages.h"
#include "search/FindSettings.h"
#include "search/PropertySearch.h"
#include "search/SearchScope.h"
#include "widgets/ButtonMnemonics.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmora {
namespace {

// Limits how many characters can be typed into the name text.
constexpr int kMaxNameLength = 100;

QComboBox* FixedList(const QStringList& items, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->addItems(items);
    return list;
}

QStringList WithUnit(const QStringList& values, Msg unit) {
    QStringList items;
    for (const QString& value : values) items << value + u' ' + MessageText(unit);
    return items;
}

// Three exclusive choices Directory and file, Directory, File in a group "In", ids 1..3.
QGroupBox* ScopeGroup(QButtonGroup*& group, std::array<QWidget*, 3>* buttons, int checked, QWidget* parent) {
    auto* box = new QGroupBox(MessageText(Msg::In), parent);
    auto* layout = new QVBoxLayout(box);
    // The buttons get ids 1 to 3, so checkedId gives the stored scope value directly. The group is
    // parented to the page, not to the box.
    group = new QButtonGroup(parent);
    const Msg texts[] = {Msg::DirectoryAndFile, Msg::SearchDirectory, Msg::SearchFile};
    for (int id = 1; id <= 3; ++id) {
        auto* button = new QRadioButton(MessageText(texts[id - 1]), box);
        group->addButton(button, id);
        layout->addWidget(button);
        if (buttons) (*buttons)[std::size_t(id - 1)] = button;
    }
    // checked must be one of the ids 1 to 3.
    group->button(checked)->setChecked(true);
    return box;
}

// True when the text holds anything besides white space; Find is enabled on this.
bool Trimmed(const QString& text) { return !text.trimmed().isEmpty(); }

}  // namespace

FindDialog::FindDialog(Settings& settings, DrivePicker pickDrive, QWidget* parent)
    : QDialog(parent), settings_(settings), pickDrive_(std::move(pickDrive)), pages_(new QTabWidget(this)),
      find_(new QPushButton(MessageText(Msg::Find), this)),
      onDrive_(new QPushButton(MessageText(Msg::OnDrive), this)) {
    setWindowTitle(MessageText(Msg::Search));
    pages_->addTab(BuildNamePage(), MessageText(Msg::SearchName));
    pages_->addTab(BuildPropertyPage(), MessageText(Msg::Property));
    pages_->addTab(BuildTagPage(), MessageText(Msg::Tag));
    // The duplicates page must be built before the tab order below, which reads
    // duplicateScopeButtons_.back().
    pages_->addTab(BuildDuplicatesPage(), MessageText(Msg::Duplicates));

    auto* cancel = new QPushButton(MessageText(Msg::Cancel), this);
    // Find is the default button and the others are not, so Enter on the dialog presses Find.
    find_->setDefault(true);
    onDrive_->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(find_, &QPushButton::clicked, this, &FindDialog::Confirm);
    connect(onDrive_, &QPushButton::clicked, this, &FindDialog::SearchOnDrive);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(onDrive_);
    buttons->addStretch();
    buttons->addWidget(find_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    // The dialog takes the size of its layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The page's own controls, then Find, On drive and Cancel, then the page tabs.
    setTabOrder(duplicateScopeButtons_.back(), find_);
    setTabOrder(find_, onDrive_);
    setTabOrder(onDrive_, cancel);
    AddButtonMnemonics(*this);

    // Enabling depends on the current page, so it is worked out again on every page switch.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        UpdateEnabling();
        if (page == NamePage) nameText_->setFocus();
    });
    // Setting the page index that is already current emits no currentChanged signal. The next two
    // lines therefore do for page 0 what the lambda would do.
    pages_->setCurrentIndex(FindAreaFromSetting(settings_.FindArea));
    UpdateEnabling();
    if (pages_->currentIndex() == NamePage) nameText_->setFocus();
}

QWidget* FindDialog::BuildNamePage() {
    auto* page = new QWidget(this);
    nameText_ = new QComboBox(page);
    nameText_->setEditable(true);
    // Typed texts are not added to the list by the combo box. The history is kept by StoreSettings
    // through UpdatedNameHistory.
    nameText_->setInsertPolicy(QComboBox::NoInsert);
    nameText_->lineEdit()->setMaxLength(kMaxNameLength);
    for (const QString& entry : settings_.LastNameText) {
        if (!entry.isEmpty()) nameText_->addItem(entry);
    }
    // Selects the newest history entry, or leaves the text empty when there is no history. This
    // runs before the connect below, so no UpdateEnabling call happens while later pages are still
    // unbuilt.
    nameText_->setCurrentIndex(nameText_->count() > 0 ? 0 : -1);
    connect(nameText_, &QComboBox::editTextChanged, this, &FindDialog::UpdateEnabling);
    // Return confirms even while Find is disabled; Confirm checks for that itself.
    connect(nameText_->lineEdit(), &QLineEdit::returnPressed, this, &FindDialog::Confirm);

    // The name scope buttons are not kept, because nothing disables them.
    auto* scope = ScopeGroup(nameScope_, nullptr, int(ScopeFromSetting(settings_.NameArea)), page);
    auto* options = new QGroupBox(MessageText(Msg::SearchOptions), page);
    matchCase_ = new QCheckBox(MessageText(Msg::MatchCase), options);
    matchCase_->setChecked(settings_.NameCase);
    (new QVBoxLayout(options))->addWidget(matchCase_);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(nameText_);
    auto* groups = new QHBoxLayout;
    groups->addWidget(scope);
    groups->addWidget(options);
    layout->addLayout(groups);
    layout->addStretch();
    return page;
}

QWidget* FindDialog::BuildPropertyPage() {
    auto* page = new QWidget(this);
    auto* box = new QGroupBox(MessageText(Msg::Terms), page);
    auto* grid = new QGridLayout(box);
    const QStringList operators = {QStringLiteral("<"), QStringLiteral("="), QStringLiteral(">")};
    const PropertyTerms terms(settings_.Property);
    const Msg labels[] = {Msg::BitRate, Msg::SampleRate, Msg::ChannelMode, Msg::MpegVersion, Msg::MpegLayer,
                          Msg::ValidTag};
    // Each term has a first list and possibly a second one. An empty list in seconds means that
    // slot gets no combo box, and its propertyLists_ entry stays null.
    const QStringList firsts[] = {
        operators, operators, {MessageText(Msg::Mono), MessageText(Msg::Stereo)}, operators, operators,
        {MessageText(Msg::Present), MessageText(Msg::NotPresent)}};
    const QStringList seconds[] = {WithUnit({"128", "160", "192"}, Msg::Kbps),
                                   WithUnit({"22050", "32000", "44100"}, Msg::Hz),
                                   {},
                                   {"1", "2", "2.5"},
                                   {"1", "2", "3"},
                                   {}};
    // labels, firsts and seconds hold six entries, as do the member arrays, so kPropertyTermCount
    // must not exceed six.
    for (int term = 0; term < kPropertyTermCount; ++term) {
        auto* check = new QCheckBox(MessageText(labels[term]), box);
        propertyChecks_[std::size_t(term)] = check;
        grid->addWidget(check, term, 0);
        for (int slot = 0; slot < 2; ++slot) {
            const QStringList& items = slot == 0 ? firsts[term] : seconds[term];
            if (items.isEmpty()) continue;
            QComboBox* list = FixedList(items, box);
            // Slot 0 takes the term's stored choice and slot 1 its stored value, both read from
            // the Property setting.
            list->setCurrentIndex(slot == 0 ? terms.Choice(PropertyTerm(term)) : terms.Value(PropertyTerm(term)));
            propertyLists_[std::size_t(term)][std::size_t(slot)] = list;
            grid->addWidget(list, term, slot + 1);
        }
        // The check is set before it is connected, so building the page does not call
        // UpdateEnabling. That method reads widgets from pages not built yet.
        check->setChecked(terms.InUse(PropertyTerm(term)));
        connect(check, &QCheckBox::toggled, this, &FindDialog::UpdateEnabling);
    }
    (new QVBoxLayout(page))->addWidget(box);
    return page;
}

QWidget* FindDialog::BuildTagPage() {
    auto* page = new QWidget(this);
    auto* box = new QGroupBox(MessageText(Msg::TextFormat), page);
    auto* form = new QFormLayout(box);
    const Msg labels[] = {Msg::Title, Msg::Artist, Msg::Album, Msg::Track, Msg::Year, Msg::Comment};
    for (int field = 0; field < 6; ++field) {
        // Each of the six edits starts with its stored tag text; the order matches the labels.
        auto* edit = new QLineEdit(settings_.TagText[std::size_t(field)], box);
        tagTexts_[std::size_t(field)] = edit;
        form->addRow(MessageText(labels[field]), edit);
        connect(edit, &QLineEdit::textChanged, this, &FindDialog::UpdateEnabling);
        connect(edit, &QLineEdit::returnPressed, this, &FindDialog::Confirm);
    }
    (new QVBoxLayout(page))->addWidget(box);
    return page;
}

QWidget* FindDialog::BuildDuplicatesPage() {
    auto* page = new QWidget(this);
    auto* compare = new QGroupBox(MessageText(Msg::Compare), page);
    auto* compareLayout = new QVBoxLayout(compare);
    const Msg labels[] = {Msg::SearchName, Msg::Property, Msg::Tag, Msg::SameAudio};
    const bool values[] = {settings_.CompareName, settings_.CompareProperty, settings_.CompareTag,
                           settings_.CompareAudio};
    // The order is Name, Property, Tag, Same audio. UpdateEnabling and StoreSettings rely on
    // indices 2 and 3 meaning Tag and Same audio.
    for (int respect = 0; respect < 4; ++respect) {
        auto* check = new QCheckBox(MessageText(labels[respect]), compare);
        check->setChecked(values[respect]);
        compareChecks_[std::size_t(respect)] = check;
        compareLayout->addWidget(check);
        connect(check, &QCheckBox::toggled, this, &FindDialog::UpdateEnabling);
    }
    // These scope buttons are kept so that UpdateEnabling can disable them.
    auto* scope = ScopeGroup(duplicateScope_, &duplicateScopeButtons_, int(ScopeFromSetting(settings_.DuplicateArea)),
                             page);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(compare);
    layout->addWidget(scope);
    return page;
}

void FindDialog::UpdateEnabling() {
    for (int term = 0; term < kPropertyTermCount; ++term) {
        for (QComboBox* list : propertyLists_[std::size_t(term)]) {
            // Skips slots that were given no list.
            if (list) list->setEnabled(propertyChecks_[std::size_t(term)]->isChecked());
        }
    }
    // Tags and sounds belong to files only.
    const bool filesOnly = compareChecks_[2]->isChecked() || compareChecks_[3]->isChecked();
    for (QWidget* button : duplicateScopeButtons_) button->setEnabled(!filesOnly);
    // Because Files is checked whenever Tag or Same audio is compared, StoreSettings then always
    // stores the Files scope.
    if (filesOnly) duplicateScope_->button(int(SearchScope::Files))->setChecked(true);

    bool enabled = false;
    // Only the current page's inputs decide whether a search can start.
    switch (pages_->currentIndex()) {
        case NamePage: enabled = Trimmed(nameText_->currentText()); break;
        case PropertyPage:
            for (const QCheckBox* check : propertyChecks_) enabled = enabled || check->isChecked();
            break;
        case TagPage:
            for (const QLineEdit* edit : tagTexts_) enabled = enabled || Trimmed(edit->text());
            break;
        case DuplicatesPage:
            for (const QCheckBox* check : compareChecks_) enabled = enabled || check->isChecked();
            break;
        default: break;
    }
    // Find and On drive are always enabled together.
    find_->setEnabled(enabled);
    onDrive_->setEnabled(enabled);
}

void FindDialog::Confirm() {
    // Return in a text field reaches this even when Find is disabled. A dialog already accepted is
    // not stored and accepted a second time.
    if (!find_->isEnabled() || result() == QDialog::Accepted) return;
    StoreSettings();
    accept();
}

void FindDialog::SearchOnDrive() {
    // With no picker set, On drive does nothing.
    if (!onDrive_->isEnabled() || !pickDrive_) return;
    const std::optional<QString> drive = pickDrive_();
    // A cancelled pick leaves the dialog open and drivePath_ as it was.
    if (!drive) return;
    drivePath_ = *drive;
    // drivePath_ is set before Confirm, so DrivePath reports the source once the dialog is
    // accepted.
    Confirm();
}

void FindDialog::StoreSettings() {
    settings_.LastNameText = UpdatedNameHistory(settings_.LastNameText, nameText_->currentText());
    settings_.NameArea = nameScope_->checkedId();
    settings_.NameCase = matchCase_->isChecked();
    for (int term = 0; term < kPropertyTermCount; ++term) {
        // Property keeps three entries per term: the in-use flag, then the first and second list
        // indices, with 0 where a list is missing. For example, term 2 writes Property[6], [7] and
        // [8].
        const std::size_t first = std::size_t(term) * 3;
        settings_.Property[first] = propertyChecks_[std::size_t(term)]->isChecked() ? 1 : 0;
        for (int slot = 0; slot < 2; ++slot) {
            const QComboBox* list = propertyLists_[std::size_t(term)][std::size_t(slot)];
            settings_.Property[first + 1 + std::size_t(slot)] = list ? list->currentIndex() : 0;
        }
    }
    for (int field = 0; field < 6; ++field) settings_.TagText[std::size_t(field)] = tagTexts_[std::size_t(field)]->text();
    settings_.CompareName = compareChecks_[0]->isChecked();
    settings_.CompareProperty = compareChecks_[1]->isChecked();
    settings_.CompareTag = compareChecks_[2]->isChecked();
    settings_.CompareAudio = compareChecks_[3]->isChecked();
    settings_.DuplicateArea = duplicateScope_->checkedId();
    // The page index is stored, and FindAreaFromSetting turns it back into a page on the next
    // opening.
    settings_.FindArea = pages_->currentIndex();
}

}  // namespace velmora

/*
 * Keeps a frame of offer lines keyed by caller-chosen ids in lines_, each line a row of icon,
 * label and two buttons added to the vertical layout. Offer adds a row, or for a known id only
 * replaces its text. Withdraw deletes the row and hides the frame once no row remains. Update only
 * emits UpdateClicked and leaves the line in place, while Not now withdraws the line before
 * emitting Declined, so a Declined handler already finds it gone.
 */
#include "scan/ui/MountedVolumeBar.h"

#include "core/Messages.h"
#include "widgets/AppIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

MountedVolumeBar::MountedVolumeBar(QWidget* parent) : QFrame(parent), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("mountedVolumeBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    layout_->setContentsMargins(6, 3, 6, 3);
    layout_->setSpacing(2);
    // Hidden until the first Offer, since nothing is offered yet.
    hide();
}

void MountedVolumeBar::Offer(int id, const QString& volumeName, const QString& mountPoint) {
    const QString text = MessageText(Msg::VolumeIsMounted).arg(volumeName, mountPoint);
    // A repeated id keeps its row and its button connections; only the label text changes, so
    // clicks are never connected twice.
    if (const auto found = lines_.find(id); found != lines_.end()) {
        found->second.text->setText(text);
        return;
    }
    auto* widget = new QWidget;
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel;
    icon->setPixmap(LoadIcon(AppIcon::Volume).pixmap(16, 16));
    auto* label = new QLabel(text);
    // Plain text, so a volume name or mount path that looks like markup is shown as it stands.
    label->setTextFormat(Qt::PlainText);
    auto* update = new QPushButton(MessageText(Msg::Update));
    auto* notNow = new QPushButton(MessageText(Msg::NotNow));
    row->addWidget(icon);
    row->addWidget(label, 1);
    row->addWidget(update);
    row->addWidget(notNow);
    layout_->addWidget(widget);
    lines_[id] = {widget, label, update, notNow};
    connect(update, &QPushButton::clicked, this, [this, id] { emit UpdateClicked(id); });
    connect(notNow, &QPushButton::clicked, this, [this, id] {
        Withdraw(id);
        emit Declined(id);
    });
    show();
}

void MountedVolumeBar::Withdraw(int id) {
    const auto found = lines_.find(id);
    if (found == lines_.end()) return;
    // deleteLater rather than delete, because Withdraw also runs inside the clicked signal of this
    // row's own Not now button.
    found->second.widget->deleteLater();
    lines_.erase(found);
    if (lines_.empty()) hide();
}

QPushButton* MountedVolumeBar::UpdateButton(int id) const {
    const auto found = lines_.find(id);
    return found == lines_.end() ? nullptr : found->second.update;
}

QPushButton* MountedVolumeBar::NotNowButton(int id) const {
    const auto found = lines_.find(id);
    return found == lines_.end() ? nullptr : found->second.notNow;
}

}  // namespace velmora

#pragma once

// The bar above the browser that offers to update volumes whose drive was just mounted: one line
// per volume, "‹volume› is mounted at ‹path›" with the buttons Update and Not now. Hidden while it
// offers nothing.

#include <QFrame>
#include <QString>

#include <map>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velmora {

class MountedVolumeBar : public QFrame {
    Q_OBJECT
public:
    explicit MountedVolumeBar(QWidget* parent = nullptr);

    // Adds the line of an offer (id chosen by the caller), or changes its text.
    void Offer(int id, const QString& volumeName, const QString& mountPoint);
    void Withdraw(int id);
    bool Offers(int id) const { return lines_.count(id) != 0; }
    int OfferCount() const { return int(lines_.size()); }
    // The offer's buttons, for tests.
    QPushButton* UpdateButton(int id) const;
    QPushButton* NotNowButton(int id) const;

signals:
    void UpdateClicked(int id);
    // The line is gone already.
    void Declined(int id);

private:
    struct Line {
        QWidget* widget;
        QLabel* text;
        QPushButton* update;
        QPushButton* notNow;
    };

    QVBoxLayout* layout_;
    std::map<int, Line> lines_;
};

}  // namespace velmora

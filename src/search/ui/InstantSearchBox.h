#pragma once

// The search box of the main window's tool bar: an editable field that keeps a short history of
// the searches made, a Match case option, and the error of a malformed query shown under it.

#include <QComboBox>

class QAction;
class QLabel;

namespace velmora {

class InstantSearchBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kHistorySize = 10;

    explicit InstantSearchBox(QWidget* parent = nullptr);

    QString Text() const;
    bool MatchCase() const;
    // Empties the field; no TextChanged.
    void Clear();
    // Puts text first in the history (once, case ignored), keeping the last kHistorySize.
    void Remember(const QString& text);
    QStringList History() const;
    // Shows the message under the box; an empty message hides it.
    void ShowError(const QString& message);
    QString ErrorText() const;
    void Retranslate();

signals:
    // Typed, pasted, picked from the history, or searched again with the other Match case.
    void TextChanged(const QString& text);
    void Escaped();
    void Accepted();
    void DownPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceError();

    QAction* matchCase_;
    QLabel* error_ = nullptr;
};

}  // namespace velmora

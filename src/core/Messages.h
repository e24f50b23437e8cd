#pragma once

#include "core/MessageIds.h"

#include <QString>
#include <QStringList>

namespace velmora {

// A numbered message table: line n is message n, three digits then the text.
class MessageTable {
public:
    static MessageTable Builtin();
    explicit MessageTable(QStringList lines);

    // Line n without its first three characters; "?" when the table has no line n.
    QString Text(int n) const;
    qsizetype LineCount() const { return lines_.size(); }

private:
    QStringList lines_;
};

// The active table: a loaded language pack, else the built-in English one.
const MessageTable& ActiveMessages();
void SetActiveMessages(MessageTable table);

QString MessageText(Msg message);

}  // namespace velmora

/*
 * Keeps one process-wide message table, built from the built-in lines on first use and replaceable
 * whole by SetActiveMessages; MessageText looks messages up by their numeric id.
 */
#include "core/Messages.h"

#include "core/BuiltinMessages.h"

namespace velmora {

MessageTable MessageTable::Builtin() {
    QStringList lines;
    lines.reserve(qsizetype(kBuiltinMessages.size()));
    for (const char* line : kBuiltinMessages) lines.append(QString::fromUtf8(line));
    return MessageTable(std::move(lines));
}

MessageTable::MessageTable(QStringList lines) : lines_(std::move(lines)) {}

QString MessageTable::Text(int n) const {
    if (n < 0 || n >= lines_.size()) return QStringLiteral("?");
    // Drops the three-digit prefix, so "012Open" gives "Open"; a line shorter than three
    // characters gives an empty string.
    return lines_[n].mid(3);
}

namespace {
MessageTable& ActiveTable() {
    static MessageTable table = MessageTable::Builtin();
    return table;
}
}  // namespace

const MessageTable& ActiveMessages() { return ActiveTable(); }

void SetActiveMessages(MessageTable table) { ActiveTable() = std::move(table); }

QString MessageText(Msg message) { return ActiveTable().Text(static_cast<int>(message)); }

}  // namespace velmora

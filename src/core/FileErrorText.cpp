/*
 * Builds the error texts shown to the user. Refusals by the file-access rules get their own
 * messages, and other errno values get the system's text, decoded in the local 8-bit encoding.
 */
#include "core/FileErrorText.h"

#include "core/Messages.h"
#include "platform/files/FileErrors.h"
#include "platform/files/SameFile.h"

#include <cerrno>
#include <cstring>

namespace velmora {

QString FileErrorText(int error) {
    switch (error) {
    case ELOOP: return MessageText(Msg::FileIsSymbolicLink);
    case EMLINK: return MessageText(Msg::FileHasHardLinks);
    case kFileChangedMeanwhile: return MessageText(Msg::FileChangedMeanwhile);
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString FileFailureText(Msg message, const QString& path, int error) {
    QString text = MessageText(message) + QStringLiteral(": ") + path;
    if (error != 0) text += QStringLiteral(" (") + FileErrorText(error) + u')';
    return text;
}

QString OutputOverCollectionText(const QString& output, const QString& collection) {
    // With an empty collection name the file comparison is skipped.
    if (collection.isEmpty() || !IsSameFile(output, collection)) return {};
    return MessageText(Msg::OutputIsCollection) + QStringLiteral(": ") + output;
}

}  // namespace velmora

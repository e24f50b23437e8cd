#pragma once

// The texts that tell the user why a file was not read or changed.

#include "core/MessageIds.h"

#include <QString>

namespace velmora {

// The reason for an error of the file-access module: the message of a refusal of the writer's
// rules (a symbolic link, several hard links, a file changed meanwhile), else the system's text.
QString FileErrorText(int error);
// "<message>: <path>", then " (<reason>)" when there is an error.
QString FileFailureText(Msg message, const QString& path, int error);
// The message refusing an output file that is the collection being read; empty when it is another
// file (or there is no collection).
QString OutputOverCollectionText(const QString& output, const QString& collection);

}  // namespace velmora

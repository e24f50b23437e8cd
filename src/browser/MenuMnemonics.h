#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The captions of one menu with a keyboard accelerator each: "&" before one character, no two
// captions of the menu sharing a key (letters compared without case). The first character of the
// caption is preferred, then the first of a later word, then any letter or digit, then any other
// visible character; a caption with no free character gets none. An "&" of a caption itself is
// doubled, so it shows as it is. Empty captions (separators) stay empty.
QStringList WithMnemonics(const QStringList& captions);

// The caption without its accelerator: the text as the message table holds it.
QString WithoutMnemonic(const QString& caption);

}  // namespace velmora

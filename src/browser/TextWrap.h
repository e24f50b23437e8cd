#pragma once

#include <QString>

namespace velmora {

// Wraps a text for the message and wait windows: lines of at most maxColumns characters, broken
// after a blank or after one of ! ) * + - . : ; ? \ ] _ }. A run without a break opportunity stays
// whole even when it is longer. Line breaks already in the text are kept; lines are joined by "\n".
QString WrapText(const QString& text, int maxColumns);

inline constexpr int kMessageWrapColumns = 70;
inline constexpr int kWaitWrapColumns = 25;

}  // namespace velmora

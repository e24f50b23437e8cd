#pragma once

#include <QString>
#include <QUrl>

namespace velmora {

inline constexpr char kProductName[] = "Velmora";
inline constexpr char kShortProductName[] = "VLM";

QString ProgramVersion();
QString ProgramReleaseDate();
QUrl HomepageUrl();
QString FeedbackAddress();
// "VLM" + " " + version + " (" + message 0 + ")": the subject of a feedback mail.
QString FeedbackSubject();
// mailto: link to the feedback address with that subject.
QUrl FeedbackMailUrl();

}  // namespace velmora

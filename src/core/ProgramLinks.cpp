/*
 * Exposes the build-time product constants and composes the feedback mail link: FeedbackMailUrl
 * puts the address in a mailto path and the subject in a query item, built from the short name,
 * the version and the active table's language name.
 */
#include "core/ProgramLinks.h"

#include "core/Messages.h"

#include <QUrlQuery>

namespace velmora {

QString ProgramVersion() { return QStringLiteral(VELMORA_VERSION); }

QString ProgramReleaseDate() { return QStringLiteral(VELMORA_RELEASE_DATE); }

QUrl HomepageUrl() { return QUrl(QStringLiteral(VELMORA_HOMEPAGE)); }

QString FeedbackAddress() { return QStringLiteral(VELMORA_FEEDBACK); }

QString FeedbackSubject() {
    return QLatin1String(kShortProductName) + u' ' + ProgramVersion() + QStringLiteral(" (") +
           MessageText(Msg::LanguageName) + u')';
}

QUrl FeedbackMailUrl() {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(FeedbackAddress());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), FeedbackSubject());
    url.setQuery(query);
    return url;
}

}  // namespace velmora

/*
 * Gathers the texts a cover shows of a disc. The root folder names come through ListFolderAt, the
 * spine label is chosen among the custom text, collection volumes and the disc's own label, and
 * the date and size line is built last. Each function takes its inputs as arguments.
 */
#include "cover/CoverSource.h"

#include "browser/BrowserTexts.h"
#include "core/RecordCodec.h"
#include "platform/LocaleInfo.h"
#include "platform/files/FolderListing.h"

#include <QFile>

namespace velmora {

std::vector<QString> CoverFolders(const QString& mountPoint) {
    FolderListing listing;
    std::vector<QString> folders;
    // Any nonzero result from the listing gives an empty list; each name is shown as DisplayedName
    // renders it.
    if (ListFolderAt(QFile::encodeName(mountPoint), listing, [](std::string_view) { return false; }) != 0) return folders;
    for (const FolderEntry& folder : listing.folders) folders.push_back(DisplayedName(folder.name));
    return folders;
}

QString SpineLabel(const CollectionTree& tree, const std::optional<VolumeInformation>& disc, bool customLabel,
                   const QString& customText) {
    // The custom text wins even when no disc could be read.
    if (customLabel) return customText;
    if (!disc) return {};
    QString label = disc->label;
    if (tree.IsEmpty()) return label;
    const int volumes = tree.ChildCount(0);
    // The loop runs over all volumes without stopping, so the last match overrides earlier ones.
    // Names with a backslash never match.
    for (int row = 0; row < volumes; ++row) {
        const std::string_view record = tree.Text(tree.Child(0, row));
        RecordNumberFields numbers{};
        RecordNumbers(record, numbers);
        const std::string_view name = RecordName(record);
        if (numbers[5] == disc->serial && name.find('\\') == std::string_view::npos) {
            label = QString::fromUtf8(name.data(), qsizetype(name.size()));
        }
    }
    return label;
}

QString DateSizeLine(const QDate& today, std::optional<std::int64_t> usedBytes, bool addDate, bool addSize) {
    const QString separator = DateSeparator();
    // Day and month are padded to two digits and the year to four: day 5 and month 3 give "05" and
    // "03".
    const QString date = QStringLiteral("%1%2%3%4%5")
                             .arg(today.day(), 2, 10, QLatin1Char('0'))
                             .arg(separator)
                             .arg(today.month(), 2, 10, QLatin1Char('0'))
                             .arg(separator)
                             .arg(today.year(), 4, 10, QLatin1Char('0'));
    // The size needs both the option and a known byte count. With the date on and no size, the
    // date stands alone.
    const QString size = addSize && usedBytes ? FormatByteMegabytes(*usedBytes) : QString();
    if (addDate && !size.isEmpty()) return date + QStringLiteral(",   ") + size;
    return addDate ? date : size;
}

}  // namespace velmora

#include "cli/CliVerbs.h"
#include "core/Collection.h"
#include "core/CollectionLock.h"
#include "core/Messages.h"

#include <QFileInfo>

namespace velmora::cli {
namespace {

int RunNew(const QList<QByteArray>& arguments) {
    if (arguments.size() != 1) return UsageError("new");
    const QString path = QFileInfo(PathText(arguments.first())).absoluteFilePath();
    const CollectionLock lock(path);
    // The shell cannot ask before replacing a file, so an existing one is never replaced.
    if (QFileInfo::exists(path))
        return Fail(MessageText(Msg::CannotSaveFile) + ": " + path + " (the file exists)");
    Collection collection;
    const CollectionResult saved = collection.Save(path, false);
    return saved.ok ? 0 : Fail(saved.MessageLine());
}

const VerbRegistration registration{"new", "FILE", "create an empty collection file", &RunNew};

}  // namespace
}  // namespace velmora::cli

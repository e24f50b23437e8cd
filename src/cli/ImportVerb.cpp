/*
 * Implements the import verb, which merges the volumes of another collection file into FILE and
 * saves FILE in place. A CollectionLock on the target is taken first and held until the function
 * returns. Messages from the import and the save go to stderr without failing the run. The save
 * honours the AutoBackup setting.
 */
#include "cli/CliVerbs.h"
#include "core/Collection.h"
#include "core/CollectionLock.h"
#include "core/Messages.h"
#include "platform/Settings.h"

#include <QSettings>
#include <QTextStream>

namespace velmora::cli {
namespace {

int RunImport(const QList<QByteArray>& arguments) {
    // Exactly two arguments are required: FILE and SOURCE.
    if (arguments.size() != 2) return UsageError("import");
    const QString target = PathText(arguments[0]);
    const CollectionLock lock(target);
    // A lock that cannot be taken is reported as a file that cannot be opened.
    if (!lock.Locked()) return Fail(MessageText(Msg::CannotOpenFile) + ": " + target);
    Collection collection;
    const CollectionResult opened = collection.Open(target);
    // Saving a damaged collection after the import would drop the part that could not be read.
    if (!opened.ok || opened.message) return Fail(opened.MessageLine());
    const CollectionResult imported = collection.Import(PathText(arguments[1]));
    if (!imported.ok) return Fail(imported.MessageLine());
    // An import that succeeds with a message is still saved, and the message is printed as a
    // warning.
    if (imported.message) QTextStream(stderr) << "velmora-cli: warning: " << imported.MessageLine() << '\n';

    const Settings& settings = UserSettings();
    const CollectionResult saved = collection.Save(collection.CurrentCollection(), settings.AutoBackup);
    if (!saved.ok) return Fail(saved.MessageLine());
    // A save message is printed without the warning prefix, and the exit code stays 0.
    if (saved.message) QTextStream(stderr) << "velmora-cli: " << saved.MessageLine() << '\n';
    return 0;
}

const VerbRegistration registration{"import", "FILE SOURCE",
                                    "add the volumes of SOURCE (a .col or legacy .vlm file) to FILE and save it",
                                    &RunImport};

}  // namespace
}  // namespace velmora::cli

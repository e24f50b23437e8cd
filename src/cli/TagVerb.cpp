/*
 * Implements the tag verb, which works in exactly one of three modes over a list of files: writing
 * chosen ID3v1 fields, removing the tag, or printing each file's tag as an escaped tab-separated
 * row. All arguments are parsed first into TagFieldValues and a file list, then the mode is
 * checked. After that every file is handled in turn, and a failure on one file is reported while
 * the rest are still processed.
 */
#include "audio/Id3v1.h"
#include "cli/CliVerbs.h"
#include "core/FileErrorText.h"
#include "core/MessageIds.h"
#include "core/Messages.h"
#include "tools/TagBatch.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace velmora::cli {
namespace {

constexpr const char* kVerb = "tag";


// Each field option maps to the TagEditorField index that is set in values.enabled and
// values.texts.
constexpr std::pair<const char*, TagEditorField> kFieldOptions[] = {
    {"--title", kTagTitle}, {"--artist", kTagArtist}, {"--album", kTagAlbum},
    {"--track", kTagTrack}, {"--year", kTagYear},     {"--comment", kTagComment}};

// path, title, artist, album, track, year, comment; the track empty without one.
void PrintTag(const QByteArray& path) {
    TID3v1Tag tag;
    tag.LoadFromFile(path);
    std::string line;
    AppendField(line, std::string_view(path.constData(), std::size_t(path.size())));
    // A missing tag or a track of 0 gives an empty track field rather than 0.
    const std::string track = tag.Exists() && tag.Track() > 0 ? std::to_string(tag.Track()) : std::string();
    for (const std::string* text : {&tag.Title(), &tag.Artist(), &tag.Album(), &track, &tag.Year(), &tag.Comment()}) {
        AppendField(line += '\t', *text);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

int RunTag(const QList<QByteArray>& arguments) {
    TagFieldValues values;
    QList<QByteArray> files;
    bool remove = false, show = false, optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        // Options and files may be mixed; after -- every argument is a file, even one that starts
        // with '-'.
        if (optionsEnd || !argument.startsWith('-')) {
            files.append(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "--remove") {
            remove = true;
        } else if (argument == "--show") {
            show = true;
        } else {
            const auto option = std::find_if(std::begin(kFieldOptions), std::end(kFieldOptions),
                                             [&](const auto& known) { return argument == known.first; });
            // An unknown option, or a field option given last with no value, is a usage error. A
            // value is taken as given even if it starts with '-', and a repeated option keeps its
            // last value.
            if (option == std::end(kFieldOptions) || i + 1 >= arguments.size()) return UsageError(kVerb);
            values.enabled[option->second] = true;
            values.texts[option->second] = arguments[++i].toStdString();
        }
    }
    const bool write = std::find(values.enabled.begin(), values.enabled.end(), true) != values.enabled.end();
    // Exactly one mode must be chosen: --title X together with --remove counts two and is refused,
    // as is a call with no file.
    if (files.isEmpty() || int(write) + int(remove) + int(show) != 1) return UsageError(kVerb);

    if (show) PrintCaption({"path", "title", "artist", "album", "track", "year", "comment"});
    int status = 0;
    for (const QByteArray& file : files) {
        if (show) {
            // In show mode a file that cannot be opened as audio is reported and skipped.
            if (!AudioFile(file).IsOpen()) {
                status = Fail(MessageText(Msg::CannotOpenFile) + ": " + PathText(file));
                continue;
            }
            PrintTag(file);
            continue;
        }
        const TagWriteOutcome outcome = remove ? RemoveTagFields(file) : SaveTagFields(file, values);
        if (outcome.result != TagWriteResult::kDone) {
            // Once any file fails, status holds the failure exit code; later successes do not
            // reset it.
            status = Fail(TagWriteFailureText(outcome, remove ? Msg::CannotRemoveTag : Msg::CannotWriteTag, file));
        }
    }
    std::fflush(stdout);
    return status;
}

const VerbRegistration registration{
    kVerb, "FILE... [--title T] [--artist A] [--album A] [--track N] [--year Y] [--comment C] | --remove FILE... | --show FILE...",
    "write the given ID3v1 fields into each file (other fields keep their values), remove the ID3v1 tag, "
    "or print path, title, artist, album, track, year and comment",
    &RunTag};

}  // namespace
}  // namespace velmora::cli

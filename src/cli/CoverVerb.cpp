// cover: the CD cover of the disc at a mount point, printed to a PDF file as the cover window prints.
#include "cli/CliVerbs.h"
#include "core/Collection.h"
#include "core/FileErrorText.h"
#include "core/Messages.h"
#include "cover/CoverDocument.h"
#include "cover/paint/CoverPainter.h"
#include "platform/Settings.h"
#include "platform/SystemVolumes.h"
#include "platform/files/SafeFileWriter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>
#include <QTextStream>

namespace velmora::cli {
namespace {

// The paths are kept as texts, as PathText shows them.
struct CoverArguments {
    QString mountPoint;
    QString pdf;
    QString collection;
};

// Options change only the caller's copy of the settings. It returns false for an unknown option,
// an option missing its value, or a stretch that is not numeric or out of range, and it needs
// exactly one positional argument and a --pdf value.
bool Parse(const QList<QByteArray>& arguments, CoverArguments& parsed, Settings& settings) {
    QList<QByteArray> positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        const qsizetype left = arguments.size() - i - 1;
        // number stays true for options without numeric values, so only --stretch can fail the
        // check below.
        bool number = true;
        // Any argument not starting with "--" is positional, a single-dash one included, and a
        // second one fails the count check.
        if (!argument.startsWith("--")) {
            positional.append(argument);
        } else if (argument == "--pdf" && left >= 1) {
            parsed.pdf = PathText(arguments[++i]);
        } else if (argument == "--collection" && left >= 1) {
            parsed.collection = PathText(arguments[++i]);
        } else if (argument == "--numeration") {
            settings.Numeration = true;
        } else if (argument == "--no-date") {
            settings.AddDate = false;
        } else if (argument == "--size") {
            settings.AddSize = true;
        } else if (argument == "--label" && left >= 1) {
            settings.CustomLabel = true;
            settings.LabelText = ArgumentText(arguments[++i]);
        } else if (argument == "--stretch" && left >= 2) {
            bool vertical = true;
            settings.Stretch[0] = arguments[++i].toInt(&number);
            settings.Stretch[1] = arguments[++i].toInt(&vertical);
            number = number && vertical && settings.Stretch[0] >= kMinimumStretch &&
                     settings.Stretch[0] <= kMaximumStretch && settings.Stretch[1] >= kMinimumStretch &&
                     settings.Stretch[1] <= kMaximumStretch;
        } else {
            return false;
        }
        if (!number) return false;
    }
    if (positional.size() != 1 || parsed.pdf.isEmpty()) return false;
    parsed.mountPoint = PathText(positional.first());
    return true;
}

void PrintTexts(const CoverPage& page) {
    std::string lines = MessageText(Msg::CdCover).toStdString() + '\n';
    auto line = [&](const char* kind, const QString& text) {
        lines += kind;
        lines += '\t';
        AppendField(lines, text.toStdString());
        lines += '\n';
    };
    for (std::size_t i = 0; i < page.texts.size(); ++i) {
        const int index = int(i);
        // The first frontLines texts are front lines, the next inlayLines inlay lines, the rest
        // dates: with 3 and 2, indices 0 to 2 are front, 3 and 4 inlay, 5 on date.
        line(index < page.frontLines ? "front" : index < page.frontLines + page.inlayLines ? "inlay" : "date",
             page.texts[i].text);
    }
    // Only the first label is printed.
    if (!page.labels.empty()) line("label", page.labels.front().text);
    QTextStream(stdout) << QString::fromStdString(lines);
}

int RunCover(const QList<QByteArray>& arguments) {
    // A copy, so the command-line options affect this run only.
    Settings settings = UserSettings();
    CoverArguments parsed;
    if (!Parse(arguments, parsed, settings)) return UsageError("cover");
    // A non-empty text refuses the output path before anything is read or written.
    if (const QString refused = OutputOverCollectionText(parsed.pdf, parsed.collection); !refused.isEmpty()) {
        return Fail(refused);
    }
    if (!QFileInfo(parsed.mountPoint).isDir()) {
        return Fail(MessageText(Msg::SourceNotFound) + QStringLiteral(": ") + parsed.mountPoint);
    }
    Collection collection;
    // Without --collection the collection stays unopened and its tree is passed as it is.
    if (!parsed.collection.isEmpty()) {
        const CollectionResult opened = collection.Open(parsed.collection);
        if (!opened.ok) return Fail(opened.MessageLine());
    }

    // The PDF is built in memory, so the output file is written only after painting has finished.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setTitle(MessageText(Msg::CdCover));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const QFont font = CoverFontFrom(settings.FontName, settings.FontStyle);
    const CoverOptions options = CoverOptionsFrom(settings);
    // The mount point is made absolute before it is looked up in the volume table.
    const CoverDisc disc = ReadCoverDisc(SystemVolumeTable(), QFileInfo(parsed.mountPoint).absoluteFilePath());
    const CoverContent content = CoverContentFor(options, disc, collection.Tree(), QDate::currentDate());
    const CoverPage page =
        LayOutCover(CoverPageBounds(PaperWidth(writer.pageLayout())),
                    CoverDimensionsFor(options.horizontalStretch, options.verticalStretch), content,
                    CoverFontMeasurer(font));
    {
        // The painter lives in its own block, so it ends and the writer completes the PDF before
        // the buffer is closed and read.
        QPainter painter(&writer);
        PaintCover(painter, writer, page, font, ColorFromStored(settings.FontColor));
    }
    pdf.close();

    // A non-zero result is an error code, turned into a message with the path.
    if (const int error = WriteWholeFile(parsed.pdf, std::string_view(pdf.data().constData(), std::size_t(pdf.data().size())))) {
        return Fail(FileFailureText(Msg::CannotSaveFile, parsed.pdf, error));
    }
    // The cover texts are printed only after the file was written.
    PrintTexts(page);
    return 0;
}

const VerbRegistration registration{
    "cover",
    "MOUNTPOINT --pdf OUT.pdf [--collection COL] [--numeration] [--no-date] [--size] [--label TEXT] "
    "[--stretch H V]",
    "print the CD cover of the disc at MOUNTPOINT to a PDF file (H and V: 95 to 105 percent)", &RunCover};

}  // namespace
}  // namespace velmora::cli

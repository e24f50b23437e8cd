// The file tools on tmpfs against the plainest loops that do the same system work, all measured
// in one run: 10 000 ID3v1 tag writes as the tag editor's Save makes them against a loop of
// open / pread / pwrite 128 bytes / close; 10 000 renames by pattern as the renamer's Rename
// makes them (one batch, rename journal included) against a loop of renameat2; reading what the
// rename journal knows of a folder of 10 000 renamed files, in a journal of 100 000 records, as
// the renamer does on every folder it opens, against reading the journal's bytes and looking up
// the 10 000 names; the check tool
// over 20 000 files of conforming album folders, whose tags it wrote before, against
// `velmora-cli scan` of the same tree. Targets: within 2×, 2×, 4× and 1.5×. The files are one second
// of 128 kbit/s MPEG-1 layer III from sox and lame, under $VELMORA_TOOLS_BENCH_DIR (default
// /dev/shm/velmora-tools-bench).

#include "SyntheticCollection.h"
#include "ToolFiles.h"
#include "tools/CheckTool.h"
#include "tools/FolderRenamer.h"
#include "tools/TagBatch.h"

#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr int kRuns = 5;
constexpr int kTagFiles = 10000;
constexpr int kRenameFiles = 10000;
constexpr int kArtists = 50, kAlbumsPerArtist = 20, kTracksPerAlbum = 20;  // 20 000 files

// Runs baseline and tool alternately, kRuns times each after one untimed run of both.
std::pair<double, double> Alternate(const std::function<void()>& baseline, const std::function<void()>& tool,
                                    const std::function<void()>& between = {}) {
    // Seconds times only the work. between runs afterwards, outside the measured span, so
    // restoring state never counts toward either median.
    const auto run = [&](const std::function<void()>& work) {
        const double seconds = Seconds(work);
        if (between) between();
        return seconds;
    };
    // The warm-up pair's times are discarded, but between still runs after each, so the first
    // timed runs start from restored state.
    run(baseline);
    run(tool);
    std::vector<double> baselineRuns, toolRuns;
    // Interleaving baseline and tool lets any drift in cache or clock state fall on both medians
    // alike.
    for (int i = 0; i < kRuns; ++i) {
        baselineRuns.push_back(run(baseline));
        toolRuns.push_back(run(tool));
    }
    return {Median(baselineRuns), Median(toolRuns)};
}

void Report(const char* what, double baseline, double tool, double target) {
    // The ratio is tool over baseline: a tool at 0.300 s against a baseline at 0.150 s prints
    // 2.00, exactly a target of 2.
    std::printf("%-34s %8.3f s   baseline %8.3f s   ratio %.2f   (target: within %.1f×)\n", what, tool, baseline,
                tool / baseline, target);
}

bool TagWrites(const QString& root, const QByteArray& bytes) {
    const std::vector<QByteArray> paths = MakeFolderOfFiles(root + "/tags", bytes, kTagFiles, false);
    if (paths.empty()) return false;
    TagFieldValues values;
    // Only the title and artist slots are enabled and given text for each save.
    values.enabled[kTagTitle] = values.enabled[kTagArtist] = true;
    values.texts[kTagTitle] = "Bench Title";
    values.texts[kTagArtist] = "Bench Artist";
    bool failed = false;
    const auto [baseline, tool] = Alternate(
        [&] {
            char tag[128];
            for (const QByteArray& path : paths) {
                const int fd = ::open(path.constData(), O_RDWR);
                // An ID3v1 tag is the last 128 bytes of the file, so the baseline reads them at
                // size - 128 and writes the same bytes back. A failed open leaves fd at -1, which
                // makes pread fail and sets failed.
                const off_t size = ::lseek(fd, 0, SEEK_END);
                failed |= ::pread(fd, tag, sizeof tag, size - 128) != 128 ||
                          ::pwrite(fd, tag, sizeof tag, size - 128) != 128;
                ::close(fd);
            }
        },
        [&] {
            for (const QByteArray& path : paths) failed |= SaveTagFields(path, values).result != TagWriteResult::kDone;
        });
    // A failure in any run, warm-up included, drops the report and returns false.
    if (failed) return false;
    Report("10 000 ID3v1 tag writes", baseline, tool, 2);
    return true;
}

bool Renames(const QString& root, const QByteArray& bytes) {
    const QString folder = root + "/renames";
    const std::vector<QByteArray> paths = MakeFolderOfFiles(folder, bytes, kRenameFiles, true);
    if (paths.empty()) return false;
    const QByteArray folderBytes = Encoded(folder);
    const QString journalPath = root + "/rename.jnl";
    const ReplacementTable table = DefaultReplacementTable();
    std::vector<QByteArray> targets;
    // Target i is the name the baseline gives file i. putBack assumes the tool's pattern leaves
    // file i under that same name; otherwise its rename back fails and marks the benchmark failed.
    for (int i = 0; i < kRenameFiles; ++i) targets.push_back(folderBytes + "/Song " + QByteArray::number(i) + " x.mp3");
    bool failed = false;
    const auto putBack = [&] {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (::rename(targets[i].constData(), paths[i].constData()) != 0) failed = true;
        }
        // Removing the journal makes every load start from an empty journal, so no tool run reads
        // the records of an earlier one.
        QFile::remove(journalPath);
    };
    std::unique_ptr<RenameJournal> journal;
    std::unique_ptr<FolderRenamer> renamer;
    const auto loadRenamer = [&] {
        // The renamer is destroyed before the journal it was built with is replaced, so it never
        // outlives that journal.
        renamer.reset();
        journal = std::make_unique<RenameJournal>(journalPath);
        renamer = std::make_unique<FolderRenamer>(*journal, 1);
        failed |= renamer->Load(folderBytes) != 0 || renamer->Entries().size() != paths.size();
    };
    // Loaded here because between only runs after a run, and the warm-up tool run needs a loaded
    // renamer.
    loadRenamer();
    const auto [baseline, tool] = Alternate(
        [&] {
            for (std::size_t i = 0; i < paths.size(); ++i) {
                // RENAME_NOREPLACE fails on an existing target, so a file left over from an
                // earlier run shows up as a failure.
                failed |= ::renameat2(AT_FDCWD, paths[i].constData(), AT_FDCWD, targets[i].constData(),
                                      RENAME_NOREPLACE) != 0;
            }
        },
        [&] {
            std::vector<std::size_t> all(renamer->Entries().size());
            std::iota(all.begin(), all.end(), std::size_t(0));
            renamer->RenameByPattern(all, "%01 x", table, [&](std::size_t, const RenameResult& result) {
                failed |= result.outcome != RenameOutcome::kRenamed;
                return true;
            });
        },
        [&] {
            putBack();
            loadRenamer();  // untimed: the window has its folder loaded before Rename is pressed
        });
    if (failed) return false;
    Report("10 000 renames by pattern", baseline, tool, 2);
    return true;
}

bool JournalReads(const QString& root, const QByteArray& bytes) {
    const QString folder = root + "/journal";
    const std::vector<QByteArray> paths = MakeFolderOfFiles(folder, bytes, kRenameFiles, true);
    if (paths.empty()) return false;
    const QString journalPath = root + "/journal.jnl";
    QFile::remove(journalPath);
    {
        // Other folders' history first: 90 000 records with their outcomes.
        QFile journal(journalPath);
        if (!journal.open(QIODevice::WriteOnly)) return false;
        QByteArray other;
        // Each of the 90 000 records is an R line (id, index, folder, old name, new name) followed
        // by a D line with the same id. For i = 1234 this gives id 1.1.1.1234 in Album 334, since
        // 1234 % 900 = 334, so each of the 900 folders gets 100 records.
        for (int i = 0; i < 90000; ++i) {
            const QByteArray id = "1.1.1." + QByteArray::number(i);
            other += "R\t" + id + '\t' + QByteArray::number(i) + "\t/media/disc/Album " + QByteArray::number(i % 900) +
                     "\tfile " + QByteArray::number(i) + ".mp3\tSong " + QByteArray::number(i) + ".mp3\nD\t" + id + '\n';
        }
        if (journal.write(other) != other.size()) return false;
    }
    RenameJournal journal(journalPath);
    FolderRenamer renamer(journal, 1);
    // This one untimed batch adds the folder's 10 000 renames, making the 100 000 records of the
    // report label.
    bool failed = renamer.Load(Encoded(folder)) != 0;
    std::vector<std::size_t> all(renamer.Entries().size());
    std::iota(all.begin(), all.end(), std::size_t(0));
    renamer.RenameByPattern(all, "%01 x", DefaultReplacementTable(), [&](std::size_t, const RenameResult& result) {
        failed |= result.outcome != RenameOutcome::kRenamed;
        return true;
    });
    std::vector<QByteArray> names;
    // Collected after the batch: the baseline stats each of these names in the folder, and the
    // tool's read must return as many initial names.
    for (const RenameEntry& entry : renamer.Entries()) names.push_back(entry.name);
    const auto [baseline, tool] = Alternate(
        [&] {
            QFile file(journalPath);
            // The baseline reads the whole journal and then stats each name relative to one
            // directory descriptor.
            failed |= !file.open(QIODevice::ReadOnly) || file.readAll().isEmpty();
            const int fd = ::open(Encoded(folder).constData(), O_RDONLY | O_DIRECTORY);
            struct stat status {};
            for (const QByteArray& name : names) failed |= ::fstatat(fd, name.constData(), &status, 0) != 0;
            ::close(fd);
        },
        [&] { failed |= journal.Read(Encoded(folder)).initialNames.size() != names.size(); });
    if (failed) return false;
    Report("journal read, 10 000 of 100 000", baseline, tool, 4);
    return true;
}

bool BuildAlbumTree(const QString& root, const QByteArray& bytes) {
    QDir(root).removeRecursively();
    for (int artist = 0; artist < kArtists; ++artist) {
        const QString band = QString("Band %1").arg(artist, 2, 10, QChar('0'));
        for (int album = 0; album < kAlbumsPerArtist; ++album) {
            // arg(root, band) fills %1 and both %2, then the album number fills %3: artist 7,
            // album 3 gives root/Band 07/Band 07 [Album 03] 1999.
            const QString folder = QString("%1/%2/%2 [Album %3] 1999").arg(root, band).arg(album, 2, 10, QChar('0'));
            if (!QDir().mkpath(folder)) return false;
            for (int track = 1; track <= kTracksPerAlbum; ++track) {
                // Track 5 of Band 07 is named 105 Band 07 [Song 5].mp3, because the padded 05
                // follows the literal 1.
                const QString name = QString("1%1 %2 [Song %3].mp3").arg(track, 2, 10, QChar('0')).arg(band).arg(track);
                if (!WriteFile(folder + '/' + name, bytes)) return false;
            }
        }
    }
    return true;
}

// Catalogues the tree with velmora-cli, process start included, as a user's shell would run it.
bool ScanWithCli(const QString& root, const QString& work) {
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Pointing XDG_CONFIG_HOME into the work folder keeps the cli's configuration apart from the
    // user's.
    environment.insert("XDG_CONFIG_HOME", work + "/config");
    cli.setProcessEnvironment(environment);
    const QString collection = work + "/cli.col";
    QFile::remove(collection);
    cli.start(QStringLiteral(VELMORA_CLI), {"scan", collection, root});
    // Waits at most 600 000 ms, which is ten minutes. A timeout, a crash or a nonzero exit code
    // all lead to the error print.
    if (cli.waitForFinished(600000) && cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0) return true;
    std::fprintf(stderr, "velmora-cli failed: %s\n", cli.readAllStandardError().constData());
    return false;
}

bool Check(const QString& root, const QByteArray& bytes) {
    const QString tree = root + "/albums";
    if (!BuildAlbumTree(tree, bytes)) return false;
    // A non-empty result ends the benchmark before any timing.
    if (!CheckTool().Check(Encoded(tree)).empty()) {  // tags every file once
        std::fprintf(stderr, "the check tool found problems in %s\n", qPrintable(tree));
        return false;
    }
    bool failed = false;
    // The baseline includes the cli's process start; the tool runs a fresh CheckTool in this
    // process on each run.
    const auto [baseline, tool] = Alternate([&] { failed |= !ScanWithCli(tree, root); },
                                            [&] { failed |= !CheckTool().Check(Encoded(tree)).empty(); });
    if (failed) return false;
    Report("check tool over 20 000 files", baseline, tool, 1.5);
    return true;
}

}  // namespace

int main() {
    const QByteArray configured = qgetenv("VELMORA_TOOLS_BENCH_DIR");
    // qgetenv returns an empty array whether the variable is unset or empty, so both cases fall
    // back to the default under /dev/shm.
    const QString root = configured.isEmpty() ? QStringLiteral("/dev/shm/velmora-tools-bench") : QString(configured);
    const QByteArray bytes = MakeTemplate();
    if (bytes.isEmpty() || !QDir().mkpath(root)) {
        std::fprintf(stderr, "cannot make the files in %s\n", qPrintable(root));
        return 1;
    }
    std::printf("files in %s; medians of %d runs each, tool and baseline alternating\n", qPrintable(root), kRuns);
    // && runs the benchmarks in order and skips the rest after the first one that returns false.
    const bool done = TagWrites(root, bytes) && Renames(root, bytes) && JournalReads(root, bytes) && Check(root, bytes);
    QDir(root).removeRecursively();
    if (!done) std::fprintf(stderr, "a benchmark failed\n");
    return done ? 0 : 1;
}

/*
 * Turns the command line into a MarkbookRequest, supplies the usage and version texts, chooses the
 * default data folder and runs the CSV modes. runCsv checks that every named folder exists, scans
 * them once, then for each page of the content loads that page and streams pupil rows or a summary
 * through the writer. Problems repeated across pages are merged into one list of error lines.
 */
#include "markbook/command_line.h"

#include "markbook/class_reader.h"
#include "markbook/content.h"
#include "markbook/folder_scan.h"
#include "markbook/readonly_fs.h"
#include "markbook/report.h"

QString markbookUsage()
{
    return QStringLiteral(
            "usage: markbook [--csv | --summary-csv] [FOLDER...]\n"
            "  markbook [FOLDER...]                 生徒の答の表を開く\n"
            "  markbook --csv FOLDER...             生徒と問ごとの CSV を標準出力に書く\n"
            "  markbook --summary-csv FOLDER...     問ごとのまとめの CSV を標準出力に書く\n"
            "  markbook --help                      この説明を表示する\n"
            "  markbook --version                   バージョンを表示する\n"
            "FOLDER がないときは、このコンピューターのデータのフォルダを読みます。\n");
}

QString markbookVersionText()
{
    return QStringLiteral("markbook " ZEL_PROJECT_VERSION);
}

MarkbookRequest parseMarkbookArguments(const QStringList &arguments)
{
    MarkbookRequest r;
    bool options = true;
    for (const QString &a : arguments) {
        // After "--", every argument is a folder, even one that starts with '-'.
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && a == QLatin1String("--csv") && r.mode == MarkbookMode::Window &&
                   r.folders.isEmpty()) {
            r.mode = MarkbookMode::Csv;
        } else if (options && a == QLatin1String("--summary-csv") &&
                   r.mode == MarkbookMode::Window && r.folders.isEmpty()) {
            r.mode = MarkbookMode::SummaryCsv;
        } else if (options && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            r.mode = MarkbookMode::Help;
            return r;
        } else if (options && a == QLatin1String("--version")) {
            r.mode = MarkbookMode::Version;
            return r;
        } else if (options && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            r.mode = MarkbookMode::Usage;
            r.error = QStringLiteral("markbook: unknown option %1\n").arg(a) +
                      markbookUsage().chopped(1);
            return r;
        } else {
            r.folders.append(a);
        }
    }
    return r;
}

QString markbookDataRoot(const QString &documentsFolder, const QString &programDir)
{
    const QString docsRoot =
            documentsFolder.isEmpty() ? QString() : documentsFolder + QStringLiteral("/ZelSoft3");
    if (!documentsFolder.isEmpty()) {
        QList<FolderEntry> entries;
        // The fixed sub-folder of the documents folder is looked up by its listed spelling,
        // through pickEntry.
        if (listFolderOnce(documentsFolder, &entries)) {
            const QString name = pickEntry(entries, QStringLiteral("ZelSoft3"), true);
            if (!name.isEmpty())
                return documentsFolder + QLatin1Char('/') + name;
        }
    }
    if (!programDir.isEmpty()) {
        QList<FolderEntry> entries;
        if (listFolderOnce(programDir, &entries)) {
            // programDir is the root when it holds a folder named 'd' or 'D' followed only by
            // digits, such as "D1"; "d" alone is too short.
            for (const FolderEntry &e : entries) {
                if (!e.isFolder() || e.name.size() < 2 ||
                    (e.name[0] != QLatin1Char('d') && e.name[0] != QLatin1Char('D')))
                    continue;
                bool digits = true;
                for (qsizetype i = 1; i < e.name.size(); ++i)
                    digits = digits && e.name[i] >= QLatin1Char('0') &&
                             e.name[i] <= QLatin1Char('9');
                if (digits)
                    return programDir;
            }
        }
    }
    // Otherwise the documents path is returned even if that folder does not exist, and programDir
    // only when there is no documents folder.
    return docsRoot.isEmpty() ? programDir : docsRoot;
}

CsvRun runCsv(const MarkbookRequest &request, const QString &programDir, const CsvWriter &write)
{
    CsvRun run;
    // Every missing folder is reported before the run gives up.
    for (const QString &f : request.folders) {
        if (!isFolder(f)) {
            run.errors.append(QStringLiteral("markbook: フォルダがありません: %1").arg(f));
            run.exitCode = kExitMissingFolder;
        }
    }
    if (run.exitCode != 0)
        return run;
    const FolderScan scan = scanFolders(request.folders);
    QList<Problem> problems;
    // every page of the content, one after the other (the `page` column)
    write(request.mode == MarkbookMode::SummaryCsv ? summaryCsvHeader() : pupilCsvHeader());
    for (const int page : markbookPages(programDir)) {
        const MarkbookContent content = loadMarkbookContent(programDir, page);
        QList<Problem> pageProblems;
        if (request.mode == MarkbookMode::SummaryCsv) {
            SummaryBuilder summary(content.boxCount);
            readPupils(
                    scan, content, [&summary](PupilRow &&row) { summary.add(row); }, &pageProblems);
            write(summaryCsvLines(summary.result(), page));
        } else {
            readPupils(
                    scan, content,
                    [&](PupilRow &&row) { write(pupilCsvLines(row, content.boxCount, page)); },
                    &pageProblems);
        }
        // a file of the pupils' (the counter, a practice record) is told once
        for (const Problem &p : pageProblems)
            if (!problems.contains(p))
                problems.append(p);
    }
    for (const Problem &p : problems)
        run.errors.append(QStringLiteral("markbook: %1: %2")
                                  .arg(p.path.isEmpty() ? QStringLiteral("-") : p.path, p.what));
    return run;
}

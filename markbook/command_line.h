#pragma once
// markbook's command line:
//   markbook [FOLDER...]                  the window
//   markbook --csv FOLDER...              per pupil and box, on standard output
//   markbook --summary-csv FOLDER...      per box, on standard output
//   markbook --help | --version           the usage or the version, exit 0
// Without a folder: this PC's data root.
#include <QByteArray>
#include <QString>
#include <QStringList>

enum class MarkbookMode { Window, Csv, SummaryCsv, Usage, Help, Version };

struct MarkbookRequest
{
    MarkbookMode mode = MarkbookMode::Window;
    QStringList folders;
    QString error; // for Usage
};

// The usage text (--help, and after an unknown option).
QString markbookUsage();
// "markbook <version>" (--version).
QString markbookVersionText();

MarkbookRequest parseMarkbookArguments(const QStringList &arguments); // without argv[0]

// The data root drillbook uses on this PC, found without writing anything:
// documents folder + "/ZelSoft3" when that folder exists, else ProgramDir
// when it holds pupils' folders, else documents folder + "/ZelSoft3" all the
// same (it does not exist yet: nobody has answered on this PC).
QString markbookDataRoot(const QString &documentsFolder, const QString &programDir);

inline constexpr int kExitMissingFolder = 2;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitHelp = 0;

struct CsvRun
{
    int exitCode = 0;
    QByteArray out;     // standard output
    QStringList errors; // lines for standard error
};

// Runs a CSV form: every folder checked first (a missing one: "markbook:
// フォルダがありません: <folder>" and exit 2, nothing on standard output),
// then the whole CSV; files that could not be read are listed on standard
// error and the exit code stays 0.
CsvRun runCsv(const MarkbookRequest &request, const QString &programDir);

// markbook: the teacher's view of the class's answers.
//   markbook [FOLDER...]                 the window (no folder: this PC's data root)
//   markbook --csv FOLDER...             per pupil and box on standard output
//   markbook --summary-csv FOLDER...     per box on standard output
//   markbook --help | --version          the usage or the version on standard output
#include "markbook/command_line.h"
#include "markbook/ui/markbook_window.h"
#include "platform/accessible_text_ui.h"
#include "platform/app_setup_ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

// Skips argv[0], the program path, and decodes each argument with the local 8-bit codec so that
// folder names typed in the system's encoding come through intact.
QStringList argumentsOf(int argc, char **argv)
{
    QStringList out;
    for (int i = 1; i < argc; ++i)
        out.append(QString::fromLocal8Bit(argv[i]));
    return out;
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Writes the text in the local 8-bit encoding and flushes at once, because main returns straight
// after the help or version text.
void writeOut(const QString &text)
{
    const QByteArray b = text.toLocal8Bit();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fflush(stdout);
}

// Each line gets its own newline, so an empty list writes nothing.
void writeErrors(const QStringList &lines)
{
    for (const QString &l : lines) {
        const QByteArray b = l.toLocal8Bit() + '\n';
        std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    }
}

// The CSV modes run with only a QCoreApplication, so no window system is needed. The CSV bytes go
// to stdout as runCsv produces them. stdout is flushed before the errors go to stderr, and
// runCsv's exit code becomes the program's.
int runCommandLine(int argc, char **argv, MarkbookRequest request)
{
    QCoreApplication app(argc, argv);
    const QString programDir = QCoreApplication::applicationDirPath();
    // With no folder given, the data root found from the user's Documents folder and the program
    // folder is read.
    if (request.folders.isEmpty())
        request.folders.append(markbookDataRoot(documentsFolder(), programDir));
    const CsvRun run = runCsv(request, programDir, [](const QByteArray &bytes) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    });
    std::fflush(stdout);
    writeErrors(run.errors);
    return run.exitCode;
}

} // namespace

int main(int argc, char **argv)
{
    // Arguments are parsed before any application object exists, so usage, help and version are
    // answered without setting up Qt.
    MarkbookRequest request = parseMarkbookArguments(argumentsOf(argc, argv));
    // A usage error prints only the parser's message on stderr.
    if (request.mode == MarkbookMode::Usage) {
        writeErrors({request.error});
        return kExitUsage;
    }
    // Help and version both go to stdout and share one exit code. The version text gets a newline
    // here, the usage text does not.
    if (request.mode == MarkbookMode::Help || request.mode == MarkbookMode::Version) {
        writeOut(request.mode == MarkbookMode::Help ? markbookUsage()
                                                    : markbookVersionText() + QLatin1Char('\n'));
        return kExitHelp;
    }
    // Every mode other than the window is a CSV run.
    if (request.mode != MarkbookMode::Window)
        return runCommandLine(argc, argv, request);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("markbook"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(kMarkbookTitle));
    setupJapaneseApplication(app);
    installAccessibleLineEdits();
    // Same fallback as in runCommandLine: no folder means the data root.
    const QString programDir = QCoreApplication::applicationDirPath();
    if (request.folders.isEmpty())
        request.folders.append(markbookDataRoot(documentsFolder(), programDir));
    MarkbookWindow window(programDir, request.folders);
    window.show();
    // Reading is queued on the event loop, so the window is shown before the folders are read.
    QTimer::singleShot(0, &window, &MarkbookWindow::startReading);
    return app.exec();
}

#pragma once
// Leaving drillbook: the closing question, the check that the pupil's data
// medium is still there, the copy of the working files into the pupil's own
// folder (with a progress window), the answer counter file, and the clean-up
// of the working folders.
//
// A working file is deleted only after it has reached the pupil's folder
// intact (copied atomically, then compared byte for byte). Whatever could not
// be copied stays in the working folders and goes at the next exit; the pupil
// is told so. The counter file written into the pupil's folder never names an
// answer whose record is not there.
//
// The main window calls requestExit() from its close handler for every way of
// closing and cancels the close when it answers false.
#include "grading/content_names.h"
#include "grading/records.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

struct Session;
struct SessionPaths;
struct Platform;

// The progress window of the copy (frmDataLSave in shutdown_ui).
class ExitProgress
{
public:
    virtual ~ExitProgress() = default;
    virtual void openProgress() = 0;          // show it, let pending events run
    virtual void setPercent(int percent) = 0; // "p %" and the bar; lets events run
    virtual void closeProgress() = 0;         // unload it, let pending events run
};

// Number to write into the pupil's counter file for one entry whose latest
// answer in memory is `inMemory`.
using CounterClaim = std::function<qint32(int page, int box, qint32 inMemory)>;

struct ExitContext
{
    ExitContext(Session &s, Platform &p) : session(s), platform(p) { }
    Session &session;
    Platform &platform;
    ExitProgress *progress = nullptr; // may be null (no window)

    // Re-resolves UserDataDir and DataMediumMark (recheckMedia). When empty,
    // the current values of the session are used as they are.
    std::function<void()> recheckMedia;

    // Writes the answer counter file into `folder` from the numbers in memory,
    // each entry passed through `claim` first. Returns false on failure.
    std::function<bool(const QString &folder, const CounterClaim &claim)> writeCounterFile;

    // Unloads every other window in the order of the exit (problem page,
    // explanation and term windows, ..., user-number dialog) and releases the
    // main window's references to the pages.
    std::function<void()> unloadWindows;

    // Lights (true) or unlights the "終了" button.
    std::function<void(bool lit)> lightExitButton;

    // Writes the copy of `src` into `dst`, a fresh temporary file next to the
    // target in the pupil's folder; the exit then flushes the whole batch
    // once, compares each copy with its source and renames the good ones into
    // place (CopyBatch, platform/files.h). Defaults to writeFileCopy. Write
    // faults can be injected here.
    std::function<bool(const QString &src, const QString &dst)> copyFile;

    QString counterFileName = answerCounterFileName();

    // The highest record of a box when this run started (readAnswerNumbers).
    // A record of the pupil's folder above it was written since by another
    // run of this pupil (another computer at the same time): this run's
    // record of that name is copied under the number after the highest of
    // its box instead. Unset: every other record of the same name is taken
    // for one of before a reset and set aside.
    std::function<qint32(int page, int box)> numberAtStart;
};

enum class MediumCheck { Present, Missing, Cancelled };

struct ExitCopyResult
{
    int total = 0;                  // files counted for the copy
    QStringList arrived;            // working files that reached the pupil's folder intact
    QHash<QString, QString> copies; // working file -> its copy in the pupil's folder
    QStringList failed;             // working files that should have gone and did not
    bool counterWritten = false;
    // The working folders the copy took from: "" for one that still holds
    // another pupil's files (left alone by the copy and the clean-up).
    QString tempDir, recordDir;
};

struct ExitResult
{
    bool close = false; // the main window may close now
    MediumCheck medium = MediumCheck::Missing;
    ExitCopyResult copy;
    QStringList kept;    // working files left for the next exit
    QStringList removed; // working files deleted by the clean-up
};

// The whole closing request. Returns true when the program may close.
bool requestExit(ExitContext &ctx);
ExitResult runExit(ExitContext &ctx);

// The single steps, for callers that need only a part of the exit.
bool confirmExit(ExitContext &ctx); // "「問題」を終了してもよろしいですか？"
MediumCheck checkDataMedium(ExitContext &ctx);     // up to three tries
ExitCopyResult copyWorkingFiles(ExitContext &ctx); // progress window, copy, counter file
// Deletes the working files that are safe to delete: those in `arrived`
// (still equal to their copy), status copies not changed in this run
// (attribute 0), and the session counter file when `counterWritten` and no
// record stays behind. Returns the files kept; `removed` gets those deleted.
QStringList cleanWorkingFiles(const SessionPaths &paths, const ExitCopyResult &copy,
                              const QString &counterFileName, QStringList *removed = nullptr);

// The progress shown after each file: the integer part of numerator / total,
// at most 100.
int exitPercent(qint64 numerator, qint64 total);

// Texts shown by the exit.
QString exitQuestionText(); // "「問題」を終了してもよろしいですか？"
QString mediumQuestionText(); // "正しい　フロッピ-デイスク が入っていますか・？"
QString saveFailedText();  // "データの保存ができませんでした。終了します。"
QString answersKeptText(); // some answers stay for the next exit

// For the other program (guidebook), which shares TempDir: removes only the
// status copies that hold no unsaved change (attribute 0), and nothing at all
// while drillbook is running (its lock file `drillbookLockFile` is held by a
// live process). Returns the number of files removed.
int removeUnchangedWorkingCopies(const SessionPaths &paths, const QString &drillbookLockFile);

// True when `lockFile` (a QLockFile) is held by a process that is still alive.
bool lockHeldByLiveProcess(const QString &lockFile);

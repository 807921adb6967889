#include "shell/startup.h"

#include "explain/explanation_table.h"
#include "grading/working_owner.h"

#include "platform/busy_pointer.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "shell/storage.h"

#include <cmath>

QString ContentDiscQuestion()
{
    return QStringLiteral("正しい　CD-ROM が入っていますか・？");
}

QString DataFloppyQuestion()
{
    return dataMediumQuestion();
}

bool LocateContent(Session &s, Platform &p)
{
    if (!ContentOnDisc(s.mediaMode)) {
        s.paths.contentRoot = InstalledContentRoot(s);
        s.paths.contentLabel = QStringLiteral("VEX3NOD");
        return true;
    }
    for (int attempt = 1; attempt <= kMediaTries; ++attempt) {
        FindContentDisc(s, p);
        if (IsContentLabel(s.paths.contentLabel))
            return true;
        if (p.messages.ask(ContentDiscQuestion(), MsgButtons::RetryCancel, MsgIcon::None) !=
            MsgResult::Retry)
            return false;
    }
    return false;
}

void CreateUserFolders(const QString &dir)
{
    if (dir.isEmpty())
        return;
    EnsureFolder(dir);
    if (!folderExists(dir))
        return;
    for (const char *sub : {"data", "kaitou", "Version"})
        EnsureFolder(resolvePath(dir, QString::fromLatin1(sub)));
}

bool LocateDataMedium(Session &s, Platform &p)
{
    if (DataOnFloppy(s.mediaMode)) {
        for (int attempt = 1; attempt <= kMediaTries; ++attempt) {
            FindDataFloppy(s, p);
            if (s.paths.dataMediumMark == QLatin1String("ZEL"))
                return true;
            if (p.messages.ask(DataFloppyQuestion(), MsgButtons::RetryCancel, MsgIcon::None) !=
                MsgResult::Retry)
                return false;
        }
        return false;
    }
    // A number that cannot name a folder inside DataRoot gets no folder and
    // never confirms the data medium, so nothing is written for it.
    s.paths.userDataDir = UserFolderPath(s);
    CreateUserFolders(s.paths.userDataDir);
    if (!s.paths.userDataDir.isEmpty())
        s.paths.dataMediumMark = QStringLiteral("ZEL");
    return true;
}

StartupOutcome RunStartup(Session &s, Platform &p, ProgramKind kind, const StartupHooks &hooks)
{
    // 1. One running copy per program and user.
    if (hooks.claimSingleInstance && !hooks.claimSingleInstance())
        return StartupOutcome::Quit;

    // 2. Data root. Without one nothing the pupil does could be kept: the
    //    message has been shown, the program ends.
    ResolveDataRoot(s, p);
    if (s.paths.dataRoot.isEmpty())
        return StartupOutcome::Quit;
    // This run's own working folders, locked for the run's life.
    if (hooks.openRunFolder) {
        const QString runDir = hooks.openRunFolder(s.paths.dataRoot);
        if (!runDir.isEmpty())
            UseRunFolder(s.paths, runDir);
    }

    // 3. Who is working.
    s.userNumber = hooks.askUserNumber ? hooks.askUserNumber() : QString();
    if (s.userNumber.isEmpty())
        return StartupOutcome::Quit;

    // 4.-7. Media; the media mode file is read once, here.
    s.mediaMode = ReadMediaMode(s);
    if (!LocateContent(s, p))
        return StartupOutcome::Quit;
    if (!LocateDataMedium(s, p))
        return StartupOutcome::Quit;

    // The working folders, settled for this pupil before any window can read,
    // copy or write them (also an exit at once, or a page opened without its
    // first load).
    if (DataMediumFound(s)) {
        // Thousands of another pupil's leftovers take a moment to settle.
        BusyGuard busy(p.busy);
        ClaimOptions options;
        options.progress = hooks.settleProgress;
        options.sharedFolders = !(hooks.workingFoldersInUse && hooks.workingFoldersInUse());
        s.workingFoldersSettled = claimWorkingFolders(s, options).failed.isEmpty();
    }
    // Temporary files of an exit copy cut short (a crash, a medium unmounted
    // in the middle) go as soon as a start sees the pupil's medium again.
    if (DataMediumFound(s)) {
        for (const char *sub : {"data", "kaitou"})
            removeStaleCopyTemps(resolvePath(s.paths.userDataDir, QLatin1String(sub)));
    }

    // 8. Tables.
    if (kind == ProgramKind::Drillbook && hooks.resetAnswerNumbers)
        hooks.resetAnswerNumbers();
    LoadExplanationTable(s, p);
    return StartupOutcome::Continue;
}

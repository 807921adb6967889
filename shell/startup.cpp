#include "shell/startup.h"

#include "explain/explanation_table.h"
#include "grading/working_owner.h"

#include "platform/busy_pointer.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "shell/storage.h"

#include <cmath>

QString contentDiscQuestion()
{
    return QStringLiteral("正しい　CD-ROM が入っていますか・？");
}

bool locateContent(Session &s, Platform &p)
{
    if (!contentOnDisc(s.mediaMode)) {
        s.paths.contentRoot = installedContentRoot(s);
        s.paths.contentLabel = QStringLiteral("VEX3NOD");
        return true;
    }
    for (int attempt = 1; attempt <= kMediaTries; ++attempt) {
        findContentDisc(s, p);
        if (isContentLabel(s.paths.contentLabel))
            return true;
        if (p.messages.ask(contentDiscQuestion(), MsgButtons::RetryCancel, MsgIcon::None) !=
            MsgResult::Retry)
            return false;
    }
    return false;
}

void createUserFolders(const QString &dir)
{
    if (dir.isEmpty())
        return;
    ensureSubfolder(dir);
    if (!folderExists(dir))
        return;
    for (QLatin1String sub : {kDataFolder, kRecordsFolder, kVersionFolder})
        ensureSubfolder(resolvePath(dir, sub));
}

bool locateDataMedium(Session &s, Platform &p)
{
    if (dataOnMedium(s.mediaMode)) {
        for (int attempt = 1; attempt <= kMediaTries; ++attempt) {
            findDataMedium(s, p);
            if (s.paths.dataMediumMark == QLatin1String("ZEL"))
                return true;
            if (p.messages.ask(dataMediumQuestion(), MsgButtons::RetryCancel, MsgIcon::None) !=
                MsgResult::Retry)
                return false;
        }
        return false;
    }
    // A number that cannot name a folder inside DataRoot gets no folder and
    // never confirms the data medium, so nothing is written for it.
    s.paths.userDataDir = userFolderPath(s);
    createUserFolders(s.paths.userDataDir);
    if (!s.paths.userDataDir.isEmpty())
        s.paths.dataMediumMark = QStringLiteral("ZEL");
    return true;
}

StartupOutcome runStartup(Session &s, Platform &p, ProgramKind kind, const StartupHooks &hooks)
{
    // 1. One running copy per program and user.
    if (hooks.claimSingleInstance && !hooks.claimSingleInstance())
        return StartupOutcome::Quit;

    // 2. Data root. Without one nothing the pupil does could be kept: the
    //    message has been shown, the program ends.
    resolveDataRoot(s, p);
    if (s.paths.dataRoot.isEmpty())
        return StartupOutcome::Quit;
    // This run's own working folders, locked for the run's life.
    if (hooks.openRunFolder) {
        const QString runDir = hooks.openRunFolder(s.paths.dataRoot);
        if (!runDir.isEmpty())
            useRunFolder(s.paths, runDir);
    }

    // 3. Who is working.
    s.userNumber = hooks.askUserNumber ? hooks.askUserNumber() : QString();
    if (s.userNumber.isEmpty())
        return StartupOutcome::Quit;

    // 4.-7. Media; the media mode file is read once, here.
    s.mediaMode = readMediaMode(s);
    if (!locateContent(s, p))
        return StartupOutcome::Quit;
    if (!locateDataMedium(s, p))
        return StartupOutcome::Quit;

    // The working folders, settled for this pupil before any window can read,
    // copy or write them (also an exit at once, or a page opened without its
    // first load).
    if (dataMediumFound(s)) {
        // Thousands of another pupil's leftovers take a moment to settle.
        BusyGuard busy(p.busy);
        ClaimOptions options;
        options.progress = hooks.settleProgress;
        options.sharedFolders = !(hooks.workingFoldersInUse && hooks.workingFoldersInUse());
        s.workingFoldersSettled = claimWorkingFolders(s, options).failed.isEmpty();
    }
    // Temporary files of an exit copy cut short (a crash, a medium unmounted
    // in the middle) go as soon as a start sees the pupil's medium again.
    if (dataMediumFound(s)) {
        for (QLatin1String sub : {kDataFolder, kRecordsFolder})
            removeStaleCopyTemps(resolvePath(s.paths.userDataDir, sub));
    }

    // 8. Tables.
    if (kind == ProgramKind::Drillbook && hooks.resetAnswerNumbers)
        hooks.resetAnswerNumbers();
    LoadExplanationTable(s, p);
    return StartupOutcome::Continue;
}

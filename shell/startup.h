#pragma once
// Start-up of both programs up to their first window: one running copy, the
// data root, the user number, the media (with the Retry/Cancel questions), the
// user's folders and the explanation table. The windows come in through
// StartupHooks, the system through Platform, so the whole sequence runs in
// tests with a made-up volume list and scripted message boxes.
#include "core/session.h"

#include <QString>
#include <functional>

enum class ProgramKind { Drillbook, Guidebook };

struct StartupHooks
{
    // Takes the program's single-instance lock; false ends the start silently.
    std::function<bool()> claimSingleInstance;
    // Makes and locks this run's own folder under the data root and answers
    // it (RunFolder::open); "" or unset: the folder named by this process is
    // used without a lock.
    std::function<QString(const QString &dataRoot)> openRunFolder;
    // Shows the user-number dialog modally and answers the number; "" (also
    // after キャンセル) ends the start.
    std::function<QString()> askUserNumber;
    // drillbook: sets every answer counter of pages 0-6 to 0 (the counters
    // themselves belong to the grading side).
    std::function<void()> resetAnswerNumbers;
    // guidebook: true while drillbook runs on this computer, so that the start
    // leaves the shared working folders of earlier versions alone (an earlier
    // drillbook may still be using them). Unset: never.
    std::function<bool()> workingFoldersInUse;
    // Progress of settling another pupil's leftovers in the working folders
    // (files done, of total); the program shows a progress window when it
    // takes longer than a second. Unset: nothing shown.
    std::function<void(qint64 done, qint64 total)> settleProgress;
};

enum class StartupOutcome { Continue, Quit };

// Texts of the two media questions.
QString contentDiscQuestion(); // "正しい　CD-ROM が入っていますか・？"

inline constexpr int kMediaTries = 3;

// Runs the sequence. Quit: the process ends without any further window.
// Once the pupil and the data medium are confirmed, and before anything else
// can read, copy or write them, the working folders shared by every pupil are
// settled for this pupil (claimWorkingFolders): another pupil's leftover files
// go to their owner or are parked, this pupil's parked files come back.
StartupOutcome runStartup(Session &session, Platform &platform, ProgramKind kind,
                          const StartupHooks &hooks);

// Single steps (runStartup calls them in this order), in the media mode
// runStartup has read into session.mediaMode.
// Content: the disc (up to three tries, Retry/Cancel) or ProgramDir/CDROM.
bool locateContent(Session &session, Platform &platform);
// Data medium: the stick (up to three tries) or the user's folder, created
// with its data, kaitou and Version folders.
bool locateDataMedium(Session &session, Platform &platform);
void createUserFolders(const QString &userDataDir);

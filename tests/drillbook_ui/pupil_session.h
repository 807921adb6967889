#pragma once
// What start-up has settled before drillbook's main window opens, for pupil 7
// of the content installed in the build tree (ZEL_RUNTIME_DIR): the media
// mode "NN", the data root in a test's temporary folder, the data medium
// rechecked and the pupil's and working folders made.
#include "core/session.h"
#include "platform/messagebox.h"
#include "shell/storage.h"

#include <QDir>

inline void settlePupilSeven(Session &session, Platform &platform, const QString &dataRoot)
{
    session.mediaMode = MediaMode::Installed;
    session.userNumber = "7";
    session.paths.programDir = qEnvironmentVariable("ZEL_RUNTIME_DIR");
    session.paths.dataRoot = dataRoot;
    session.paths.tempDir = dataRoot + "/ZELTemp";
    session.paths.sessionRecordDir = dataRoot + "/kaitou";
    recheckMedia(session, platform);
    for (const char *sub : {"", "/data", "/kaitou", "/Version"})
        QDir().mkpath(session.paths.userDataDir + sub);
    QDir().mkpath(session.paths.tempDir);
    QDir().mkpath(session.paths.sessionRecordDir);
}

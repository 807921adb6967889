#pragma once
// The working folders of a run with many answer records and an empty
// pupil's folder, and the exit over them, for the exit benchmarks.
#include "core/session.h"
#include "platform/busy_pointer.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "shell/shutdown/shutdown.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

struct ExitTree
{
    QTemporaryDir tmp;
    QString dataRoot = tmp.path() + "/ZelSoft3";
    QString records = dataRoot + "/kaitou";
    QString temp = dataRoot + "/ZELTemp";
    QString user = dataRoot + "/d7";

    ExitTree()
    {
        QDir().mkpath(records);
        QDir().mkpath(temp);
        QDir().mkpath(user + "/data");
        QDir().mkpath(user + "/kaitou");
    }

    // `count` answer records of a few cells each, one changed page status.
    void fill(int count)
    {
        QDir().mkpath(records);
        const QByteArray content =
                "x,futuu,False,False\r\n2,bunbo,False,True\r\n3,bunsi,False,True\r\n";
        for (int i = 0; i < count; ++i) {
            QFile f(records +
                    QString("/Yk361_%1_%2_%3.dat").arg(1 + i % 6).arg(i % 8).arg(1 + i / 24));
            if (f.open(QIODevice::WriteOnly))
                f.write(content);
        }
        QFile s(temp + "/DK361_1.dat");
        if (s.open(QIODevice::WriteOnly))
            s.write("A1, 0 , 0 , 0 , 2 ,True,True,False\r\n");
        setArchiveBit(s.fileName(), true);
    }

    void emptyUserFolder()
    {
        QDir(user).removeRecursively();
        QDir().mkpath(user + "/data");
        QDir().mkpath(user + "/kaitou");
    }
};

// The exit without a window: no progress shown.
struct NoProgress : ExitProgress
{
    void openProgress() override { }
    void setPercent(int) override { }
    void closeProgress() override { }
};

// Pupil 7's exit over `tree`: its question answered by `messages.script`,
// no progress window, the counter file left to the benchmark's records.
struct ExitRun
{
    ScriptedMessageBoxes messages;
    FixedVolumeSource volumes;
    NullBusyPointer busy;
    Platform platform{messages, volumes, busy};
    Session session;
    NoProgress progress;
    ExitContext ctx{session, platform};

    explicit ExitRun(const ExitTree &tree)
    {
        session.paths.dataRoot = tree.dataRoot;
        session.paths.tempDir = tree.temp;
        session.paths.sessionRecordDir = tree.records;
        session.paths.userDataDir = tree.user;
        session.paths.dataMediumMark = "ZEL";
        ctx.progress = &progress;
        ctx.writeCounterFile = [](const QString &, const CounterClaim &) { return true; };
    }
};

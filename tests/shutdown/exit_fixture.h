/*
 * Builds a throwaway installation for exit tests and an ExitContext wired to test doubles. The
 * constructor lays out DataRoot, its two working folders and pupil 7's folder under a
 * QTemporaryDir (or a given root), then points the ctx callbacks at lambdas that count their calls
 * and record what they saw in the fixture's fields. The helpers write status copies and answer
 * records into the working folders, and answer() keeps `numbers` at the highest number per page
 * and box so the counter writer can emit it. The lambdas capture `this`, so a fixture must stay in
 * place while ctx is used.
 */
#pragma once
// A small installation for exit tests: DataRoot with its working folders and
// one pupil's folder, message boxes that play scripted answers, a progress
// window that records what it showed and a counter file writer.
#include "../common/file_bytes.h"
#include "platform/busy_pointer.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "core/session.h"
#include "shell/shutdown/shutdown.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPair>
#include <QTemporaryDir>
#include <QTest>

// Counts open and close calls and keeps every percent in order; onPercent lets a test act in the
// middle of the exit at each percent step.
struct RecordingProgress : ExitProgress
{
    int opened = 0;
    int closed = 0;
    QList<int> percents;
    std::function<void()> onPercent;
    void openProgress() override { ++opened; }
    void setPercent(int p) override
    {
        percents << p;
        if (onPercent)
            onPercent();
    }
    void closeProgress() override { ++closed; }
};

struct ExitFixture
{
    QTemporaryDir tmp;
    ScriptedMessageBoxes messages;
    FixedVolumeSource volumes;
    NullBusyPointer busy;
    // Members are built in declaration order, so platform must follow the three objects it takes,
    // and ctx must follow session and platform.
    Platform platform{messages, volumes, busy};
    Session session;
    RecordingProgress progress;
    QMap<QPair<int, int>, qint32> numbers; // answer numbers in memory
    QMap<QPair<int, int>, qint32> written; // what the last counter file claimed
    int counterWrites = 0;
    int unloads = 0;
    QList<bool> lights;
    bool mediumThere = true;
    int rechecks = 0;
    ExitContext ctx{session, platform};

    // `root` lets a test put DataRoot on a file system of its own.
    explicit ExitFixture(const QString &root = QString())
    {
        // An empty root puts DataRoot inside the temporary folder.
        const QString base = root.isEmpty() ? tmp.path() : root;
        SessionPaths &p = session.paths;
        p.dataRoot = base + "/ZelSoft3";
        p.tempDir = p.dataRoot + "/ZELTemp";
        p.sessionRecordDir = p.dataRoot + "/kaitou";
        // The number matches the fixed /d7 folder that userDir returns.
        session.userNumber = "7";
        session.mediaMode = MediaMode::Installed;
        QDir().mkpath(p.tempDir);
        QDir().mkpath(p.sessionRecordDir);
        QDir().mkpath(userDir() + "/data");
        QDir().mkpath(userDir() + "/kaitou");
        QDir().mkpath(userDir() + "/Version");

        ctx.progress = &progress;
        // With mediumThere false, the recheck clears the data folder and the medium mark, as if
        // the medium had been taken out; rechecks counts the calls.
        ctx.recheckMedia = [this] {
            ++rechecks;
            session.paths.userDataDir = mediumThere ? userDir() : QString();
            session.paths.dataMediumMark = mediumThere ? "ZEL" : "";
        };
        // Writes one line per page and box of `numbers`, in key order, with the number the claim
        // returns, e.g. page 1, box 0, claim 3 gives "1 0 3\r\n"; true only when open, full write
        // and flush all succeed.
        ctx.writeCounterFile = [this](const QString &folder, const CounterClaim &claim) {
            ++counterWrites;
            // `written` is cleared first so it holds only this call's claims.
            written.clear();
            QByteArray out;
            for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
                const qint32 n = claim(it.key().first, it.key().second, it.value());
                written[it.key()] = n;
                out += QByteArray::number(it.key().first) + ' ' +
                       QByteArray::number(it.key().second) + ' ' + QByteArray::number(n) + "\r\n";
            }
            QFile f(folder + "/YKNo_361.dat");
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   f.write(out) == out.size() && f.flush();
        };
        ctx.unloadWindows = [this] { ++unloads; };
        ctx.lightExitButton = [this](bool lit) { lights << lit; };
    }

    QString userDir() const { return session.paths.dataRoot + "/d7"; }
    QString temp(const QString &name) const { return session.paths.tempDir + "/" + name; }
    QString rec(const QString &name) const { return session.paths.sessionRecordDir + "/" + name; }
    QString userData(const QString &name) const { return userDir() + "/data/" + name; }
    QString userKaitou(const QString &name) const { return userDir() + "/kaitou/" + name; }

    // For example record(1, 0, 2) gives "Yk361_1_0_2.dat".
    static QString record(int page, int box, int n)
    {
        return QString("Yk361_%1_%2_%3.dat").arg(page).arg(box).arg(n);
    }

    // A working status copy; `changed` sets the archive attribute.
    void status(int page, bool changed,
                const QByteArray &content = "A1, 0 , 0 , 0 , 1 ,True,True,False\r\n")
    {
        const QString path = temp(QString("DK361_%1.dat").arg(page));
        QVERIFY(writeBytes(path, content));
        // A true `changed` sets the archive attribute on the copy, false clears it.
        QVERIFY(setArchiveBit(path, changed));
    }

    // Answer n of a box written in this run (and the number in memory).
    void answer(int page, int box, int n, const QByteArray &content = "x,futuu,False,False\r\n")
    {
        // The number is appended to the content, so records of one box differ byte for byte.
        QVERIFY(writeBytes(rec(record(page, box, n)), content + QByteArray::number(n)));
        // qMax keeps the highest number written so far, so an answer written out of order never
        // lowers it.
        numbers[{page, box}] = qMax(numbers.value({page, box}), n);
    }

    void sessionCounter() { QVERIFY(writeBytes(rec("YKNo_361.dat"), " 1  0  9 \r\n")); }

    QStringList datFiles(const QString &dir) const { return listMatching(dir, "*.dat"); }
};

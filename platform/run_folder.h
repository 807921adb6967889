#pragma once
// Working folders of one run. Every run of drillbook and guidebook keeps its
// working copies in a folder of its own under the data root,
// `<data root>/ZELRun/<host>-<pid>/`, holding a lock file for the run's life.
// Runs on one data root (thirty computers of a room on one network home)
// therefore never share a working file. A start takes over only the folders
// of runs that are dead: their lock is stale (on this host: its process is
// gone; from another host: not refreshed for kRunStaleMs).
#include "platform/data_folders.h"

#include <QString>

#include <memory>
#include <vector>

class QLockFile;

inline constexpr char kRunLockName[] = "run.lock";
// A live run refreshes its lock this often, so that a start on another
// computer, which cannot see its process, never takes it for dead.
inline constexpr int kRunHeartbeatMs = 5 * 60 * 1000;
// A lock not refreshed for this long belongs to a dead run (also of another
// computer: it crashed or lost the network). Six heartbeats.
inline constexpr int kRunStaleMs = 6 * kRunHeartbeatMs;
// An empty run folder without a lock file is another run's only for the
// moment between making the folder and locking it.
inline constexpr int kUnlockedRunGraceMs = 60 * 1000;
// At most this many run folders are looked at by one start.
inline constexpr int kMaxRunFolders = 2000;

// A working folder without working files ("*.dat") holds nothing to keep (an
// owner file, an archive list): it goes. True when it went.
bool removeIdleWorkingFolder(const QString &folder);

// `<data root>/ZELRun`.
QString runFoldersRoot(const QString &dataRoot);
// "<host>-<pid>" of this process, usable as one folder name.
QString thisRunName();

// The folder of this run, locked while the object lives.
class RunFolder
{
public:
    RunFolder();
    ~RunFolder();
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;

    // Makes a fresh folder `<data root>/ZELRun/<name>` (with "-2", "-3", ...
    // appended when that name is taken) and locks it. Returns the folder, ""
    // when none could be made.
    QString open(const QString &dataRoot, const QString &name = thisRunName());
    QString dir() const { return m_dir; }
    // Heartbeat: the lock's time is set to now (locked again should another
    // start have taken it meanwhile).
    void refresh();
    // Empty working folders go, then the lock and the folder when empty.
    void release();

private:
    QString m_dir;
    std::unique_ptr<QLockFile> m_lock;
};

// The folder of a dead run, locked by this process while the object lives;
// on release the folder goes when it is empty.
class DeadRun
{
public:
    explicit DeadRun(const QString &dir, std::unique_ptr<QLockFile> lock);
    DeadRun(DeadRun &&) noexcept;
    DeadRun &operator=(DeadRun &&) noexcept;
    ~DeadRun();
    QString dir() const { return m_dir; }

private:
    QString m_dir;
    std::unique_ptr<QLockFile> m_lock;
};

// The run folders under `<data root>/ZELRun` whose runs are dead, each locked
// now (so that no other start takes the same), oldest name order; `ownDir`
// is never among them. Live runs, here or on another computer, are left alone.
std::vector<DeadRun> takeDeadRuns(const QString &dataRoot, const QString &ownDir);

// The working folders of earlier versions, `<data root>/ZELTemp` and
// `<data root>/kaitou`, shared by every run: taken as one more dead run while
// the lock `<data root>/ZELRun/shared.lock` is held (one start at a time).
std::unique_ptr<QLockFile> takeSharedFolderLock(const QString &dataRoot);

#include "platform/run_folder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int kMaxNameTries = 100;

QString lockPathIn(const QString &dir)
{
    return dir + QLatin1Char('/') + QLatin1String(kRunLockName);
}

std::unique_ptr<QLockFile> tryLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(kRunStaleMs);
    if (lock->tryLock(0))
        return lock;
    return nullptr;
}

void removeEmptyWorkingFolders(const QString &dir)
{
    for (QLatin1String sub : {kTempFolder, kRecordsFolder})
        removeIdleWorkingFolder(dir + QLatin1Char('/') + sub);
}

// A folder without a lock file may be one that a run made a moment ago and is
// about to lock: such a folder is empty, since a run locks its folder before
// it puts anything in. A folder with anything in it has had its lock
// released (a start that settled it and left files it could not move, a run
// that ended with files left) or lost, and belongs to no live run; an empty
// one is another's only for a grace time.
bool mayBeAboutToBeLocked(const QString &dir)
{
    if (!QDir(dir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return false;
    const QDateTime made = QFileInfo(dir).lastModified().toUTC();
    return !made.isValid() ||
           std::abs(made.msecsTo(QDateTime::currentDateTimeUtc())) <= kUnlockedRunGraceMs;
}

} // namespace

bool removeIdleWorkingFolder(const QString &folder)
{
    QDir d(folder);
    if (folder.isEmpty() || !d.exists())
        return false;
    const QStringList files = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    const bool working = std::any_of(files.begin(), files.end(), [](const QString &name) {
        return name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive);
    });
    if (working)
        return false;
    for (const QString &name : files)
        d.remove(name);
    return QDir().rmdir(folder);
}

QString runFoldersRoot(const QString &dataRoot)
{
    if (dataRoot.isEmpty())
        return {};
    return dataRoot + QLatin1Char('/') + kRunFoldersFolder;
}

QString thisRunName()
{
    QString host = QSysInfo::machineHostName();
    for (QChar &c : host) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('.') || c == QLatin1Char('_');
        if (!plain)
            c = QLatin1Char('_');
    }
    if (host.isEmpty())
        host = QStringLiteral("host");
    return host.left(64) + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid());
}

RunFolder::RunFolder() = default;

RunFolder::~RunFolder()
{
    release();
}

QString RunFolder::open(const QString &dataRoot, const QString &name)
{
    release();
    const QString root = runFoldersRoot(dataRoot);
    if (root.isEmpty() || name.isEmpty() || !QDir().mkpath(root))
        return {};
    for (int i = 1; i <= kMaxNameTries; ++i) {
        const QString dir = root + QLatin1Char('/') + name +
                            (i == 1 ? QString() : QLatin1Char('-') + QString::number(i));
        // A fresh folder only: one of that name is another run's (or a dead
        // one's, which the claim takes over).
        if (!QDir().mkdir(dir))
            continue;
        m_lock = tryLock(lockPathIn(dir));
        if (m_lock) {
            m_dir = dir;
            return m_dir;
        }
    }
    return {};
}

void RunFolder::refresh()
{
    if (m_dir.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(lockPathIn(m_dir));
    if (::utimensat(AT_FDCWD, path.constData(), nullptr, 0) == 0)
        return;
    if (errno != ENOENT)
        return;
    // The lock is gone (taken as stale by another start while this computer
    // slept, and released): lock the folder again so that it is not taken
    // twice. The old lock object goes first: its unlock removes the file of
    // its name.
    m_lock.reset();
    QDir().mkpath(m_dir);
    m_lock = tryLock(lockPathIn(m_dir));
}

void RunFolder::release()
{
    if (m_dir.isEmpty())
        return;
    removeEmptyWorkingFolders(m_dir);
    m_lock.reset(); // unlocks: the lock file goes
    QDir().rmdir(m_dir);
    m_dir.clear();
}

DeadRun::DeadRun(const QString &dir, std::unique_ptr<QLockFile> lock)
    : m_dir(dir), m_lock(std::move(lock))
{ }

DeadRun::DeadRun(DeadRun &&) noexcept = default;
DeadRun &DeadRun::operator=(DeadRun &&) noexcept = default;

DeadRun::~DeadRun()
{
    if (m_dir.isEmpty())
        return;
    removeEmptyWorkingFolders(m_dir);
    m_lock.reset();
    QDir().rmdir(m_dir);
}

std::vector<DeadRun> takeDeadRuns(const QString &dataRoot, const QString &ownDir)
{
    std::vector<DeadRun> dead;
    const QString root = runFoldersRoot(dataRoot);
    if (root.isEmpty())
        return dead;
    const QStringList names =
            QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    const QString own = QFileInfo(ownDir).absoluteFilePath();
    for (qsizetype i = 0; i < names.size() && i < kMaxRunFolders; ++i) {
        const QString dir = root + QLatin1Char('/') + names.at(i);
        if (!ownDir.isEmpty() && QFileInfo(dir).absoluteFilePath() == own)
            continue;
        const QString lockPath = lockPathIn(dir);
        if (!QFileInfo::exists(lockPath) && mayBeAboutToBeLocked(dir))
            continue;
        if (auto lock = tryLock(lockPath))
            dead.emplace_back(dir, std::move(lock));
    }
    return dead;
}

std::unique_ptr<QLockFile> takeSharedFolderLock(const QString &dataRoot)
{
    const QString root = runFoldersRoot(dataRoot);
    if (root.isEmpty() || !QDir().mkpath(root))
        return nullptr;
    return tryLock(root + QStringLiteral("/shared.lock"));
}

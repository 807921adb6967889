#pragma once
// Real file-system faults for tests: a private mount namespace in which a
// test may mount a tiny file system (to fill it up) or make a folder
// read-only even when it runs with root rights. Where the system allows no
// private mounts, the helpers answer false and the test skips that case.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

inline bool &privateMounts()
{
    static bool on = false;
    return on;
}

inline QStringList &mountedByTest()
{
    static QStringList list;
    return list;
}

inline bool writeProcFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// Call at the very start of main(), before any thread exists.
inline void enterPrivateMountNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return;
        writeProcFile("/proc/self/setgroups", "deny");
        if (!writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return;
    privateMounts() = true;
}

inline bool folderWritable(const QString &dir)
{
    const QByteArray probe = QFile::encodeName(dir + "/.write-probe");
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

inline bool mountSmallFileSystem(const QString &dir, qint64 bytes)
{
    if (!privateMounts())
        return false;
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, options.constData()) != 0)
        return false;
    mountedByTest() << dir;
    return true;
}

// Makes `dir` refuse writes: by its mode, else by a read-only bind mount.
inline bool makeReadOnly(const QString &dir)
{
    const QByteArray path = QFile::encodeName(dir);
    ::chmod(path.constData(), 0555);
    if (!folderWritable(dir))
        return true;
    if (!privateMounts())
        return false;
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    mountedByTest() << dir;
    if (::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return false;
    return !folderWritable(dir);
}

inline bool unmountByTest(const QString &dir)
{
    if (mountedByTest().removeAll(dir) > 0)
        return ::umount2(QFile::encodeName(dir).constData(), MNT_DETACH) == 0;
    return true;
}

// Unmounts, when it goes out of scope, a folder the test mounted.
struct UnmountOnExit
{
    QString dir;
    ~UnmountOnExit() { unmountByTest(dir); }
};

inline bool makeWritable(const QString &dir)
{
    unmountByTest(dir);
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    return folderWritable(dir);
}

// Fills the file system that holds `dir` with a filler file until no byte is
// left. False when the disk did not fill up.
inline bool fillUp(const QString &dir, const QString &name = QStringLiteral("filler.bin"))
{
    const QByteArray path = QFile::encodeName(dir + QLatin1Char('/') + name);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return false;
    static const QByteArray block(4096, 'f');
    bool full = false;
    for (int i = 0; i < 1 << 20 && !full; ++i)
        full = ::write(fd, block.constData(), size_t(block.size())) < 0;
    for (int i = 0; i < 4096 && ::write(fd, "f", 1) == 1; ++i) { }
    ::close(fd);
    return full;
}

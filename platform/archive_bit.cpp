#include "platform/archive_bit.h"

#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder whose file system cannot keep the owner-execute bit (FAT, exFAT,
// some network mounts: chmod fails, or seems to work and changes nothing)
// keeps the archive attribute of its files in this list instead, one file
// name per line (UTF-8). While the list exists, the mode bits of the folder's
// files are not looked at. Its name matches no "*.dat" listing.
const QLatin1String kArchiveListName(".zelarchive.lst");
constexpr qint64 kMaxArchiveListBytes = 256 * 1024;
constexpr int kMaxArchiveListNames = 8192;

ArchiveBitLoss &simulatedLoss()
{
    static ArchiveBitLoss loss;
    return loss;
}

bool underSimulatedLoss(const QString &path)
{
    const ArchiveBitLoss &loss = simulatedLoss();
    if (loss.root.isEmpty())
        return false;
    return path.startsWith(loss.root + QLatin1Char('/'));
}

QString archiveListIn(const QString &dir)
{
    return joinPath(dir, kArchiveListName);
}

// Names in the folder's list; false when the folder has none.
bool readArchiveList(const QString &dir, QStringList *names)
{
    QFile f(archiveListIn(dir));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.read(kMaxArchiveListBytes);
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray &line : lines) {
        if (names->size() >= kMaxArchiveListNames)
            break;
        const QString name = QString::fromUtf8(line);
        if (isSingleComponent(name) && !names->contains(name))
            *names << name;
    }
    return true;
}

// Writes the list atomically. An empty list stays: on a file system that
// shows the bit on every file, it says that none of them is marked.
bool writeArchiveList(const QString &dir, const QStringList &names)
{
    QByteArray bytes;
    for (const QString &n : names)
        bytes += n.toUtf8() + '\n';
    return writeFileAtomic(archiveListIn(dir), bytes);
}

bool modeBitSet(const QString &path, const struct stat &st)
{
    if (underSimulatedLoss(path))
        return simulatedLoss().alwaysSet;
    return (st.st_mode & S_IXUSR) != 0;
}

// Sets the owner-execute bit; true when the file shows it as asked afterwards.
bool setModeBit(const QString &path, const struct stat &st, bool on)
{
    if (underSimulatedLoss(path))
        return simulatedLoss().alwaysSet == on;
    mode_t mode = st.st_mode & 07777;
    mode = on ? (mode | S_IXUSR) : (mode & ~mode_t(S_IXUSR));
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        return false;
    struct stat after;
    return statPath(path, &after) && ((after.st_mode & S_IXUSR) != 0) == on;
}

bool setListed(const QString &dir, QStringList names, const QString &name, bool on)
{
    const bool listed = names.contains(name);
    if (listed == on)
        return true;
    if (on)
        names << name;
    else
        names.removeAll(name);
    return writeArchiveList(dir, names);
}

} // namespace

bool keepsArchiveList(const QString &dir)
{
    QStringList listed;
    return readArchiveList(dir, &listed);
}

void simulateArchiveBitLoss(const ArchiveBitLoss &loss)
{
    simulatedLoss() = loss;
}

int fileAttributes(const QString &path)
{
    struct stat st;
    if (!statPath(path, &st))
        return -1;
    return FolderMarks(QFileInfo(path).path()).attributes(path, st);
}

FolderMarks::FolderMarks(const QString &dir)
{
    m_keepsList = !dir.isEmpty() && readArchiveList(dir, &m_listed);
}

int FolderMarks::attributes(const QString &path, const struct stat &st) const
{
    if (m_keepsList)
        return m_listed.contains(QFileInfo(path).fileName()) ? 32 : 0;
    return modeBitSet(path, st) ? 32 : 0;
}

bool setArchiveBit(const QString &path, bool on)
{
    struct stat st;
    if (!statPath(path, &st))
        return false;
    const QFileInfo info(path);
    const QString dir = info.path();
    const QString name = info.fileName();
    QStringList listed;
    if (readArchiveList(dir, &listed))
        return setListed(dir, listed, name, on);
    if (setModeBit(path, st, on))
        return true;
    // The bit does not stick here: from now on the folder keeps a list.
    // Nothing else in it can have been marked (each mark is read back), so
    // the list starts with this file alone, or empty.
    return writeArchiveList(dir, on ? QStringList{name} : QStringList());
}

bool hasArchiveBit(const QString &path)
{
    return fileAttributes(path) == 32;
}

bool removeFile(const QString &path, const FolderMarks &marks)
{
    if (marks.keepsList())
        return removeFile(path);
    return !path.isEmpty() && !path.contains(QChar(0)) &&
           ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool removeFile(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    if (!QFile::remove(path))
        return false;
    // A file of that name made later starts unmarked, as a new file does.
    const QFileInfo info(path);
    QStringList listed;
    if (readArchiveList(info.path(), &listed)) {
        if (listed.contains(info.fileName()))
            setListed(info.path(), listed, info.fileName(), false);
        // The list goes with the folder's last file, so the folder can go.
        if (sortedEntries(info.path(), QDir::AllEntries) == QStringList{QString(kArchiveListName)})
            ::unlink(QFile::encodeName(archiveListIn(info.path())).constData());
    }
    return true;
}

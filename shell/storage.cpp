/*
 * Works out where the program keeps its files and finds its media. It picks a writable data root,
 * first the documents folder and then the program folder, and derives this run's working folders
 * under that root. It also reads the media mode file and scans the volumes for the content disc
 * and the data medium by their labels. Every result is written into the session's paths, and
 * contentFound and dataMediumFound only test what those steps left there. recheckMedia empties the
 * media fields and fills them again from the same scans.
 */
#include "shell/storage.h"

#include "platform/busy_pointer.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/run_folder.h"
#include "platform/textfile.h"
#include "platform/volumes.h"
#include "platform/data_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Upper bound on the bytes read from the media mode file.
constexpr qint64 kMediaModeFileLimit = 64 * 1024;

QString labelOf(const Volume &v)
{
    QString label = v.label;
    // The label is cut at the first NUL and upper-cased, so "zel\0xx" becomes "ZEL".
    const qsizetype nul = label.indexOf(QChar(0));
    if (nul >= 0)
        label.truncate(nul);
    return label.toUpper();
}

// Drive scans shared by findContentDisc, findDataMedium and recheckMedia.
void scanOptical(Session &s, Platform &p)
{
    const QList<Volume> list = p.volumes.volumes();
    for (const Volume &v : list) {
        if (!v.optical)
            continue;
        // The root is stored for each optical drive, even one that is not ready. When no ready
        // drive matches, the root of the last optical drive stays next to the label of the last
        // ready one.
        s.paths.contentRoot = stripTrailingSeparator(v.rootPath);
        if (!v.ready)
            continue;
        const QString label = labelOf(v);
        s.paths.contentLabel = label;
        if (isContentLabel(label))
            break;
    }
}

void scanRemovable(Session &s, Platform &p)
{
    const QList<Volume> list = p.volumes.volumes();
    for (const Volume &v : list) {
        if (!v.removable)
            continue;
        // Same pattern as scanOptical: the loop stops at the first ready removable drive whose
        // label is "ZEL".
        s.paths.userDataDir = stripTrailingSeparator(v.rootPath);
        if (!v.ready)
            continue;
        const QString label = labelOf(v);
        s.paths.dataMediumMark = label;
        if (label == QLatin1String("ZEL"))
            break;
    }
}

} // namespace

bool canWriteFolder(const QString &folder)
{
    // Tests writability by creating and then removing ZelTest.dat. If the file cannot be removed,
    // the folder also counts as not writable.
    if (folder.isEmpty() || folder.contains(QChar(0)) || !folderExists(folder))
        return false;
    const QString path = joinPath(folder, QStringLiteral("ZelTest.dat"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.close();
    return QFile::remove(path);
}

void deriveWorkingFolders(SessionPaths &paths)
{
    if (paths.dataRoot.isEmpty()) {
        useRunFolder(paths, QString());
        return;
    }
    // The run folder is named by thisRunName under runFoldersRoot of the data root. An empty root
    // clears all working folders.
    useRunFolder(paths, runFoldersRoot(stripTrailingSeparator(paths.dataRoot)) + QLatin1Char('/') +
                                thisRunName());
}

void useRunFolder(SessionPaths &paths, const QString &runDir)
{
    paths.runDir = runDir;
    // Without a run folder, tempDir and sessionRecordDir are both empty rather than relative
    // paths.
    if (runDir.isEmpty()) {
        paths.tempDir.clear();
        paths.sessionRecordDir.clear();
        return;
    }
    paths.tempDir = joinPath(runDir, kTempFolder);
    paths.sessionRecordDir = joinPath(runDir, kRecordsFolder);
}

void resolveDataRoot(Session &s, Platform &p)
{
    const QString docs = stripTrailingSeparator(p.documentsFolder);
    // An existing ZelSoft3 entry found by findEntry is reused; otherwise a new one is made.
    if (!docs.isEmpty() && canWriteFolder(docs)) {
        QString root = findEntry(docs, QStringLiteral("ZelSoft3"));
        if (root.isEmpty() || !folderExists(root)) {
            root = joinPath(docs, QStringLiteral("ZelSoft3"));
            QDir().mkdir(root);
        }
        s.paths.dataRoot = root;
        deriveWorkingFolders(s.paths);
        return;
    }
    if (canWriteFolder(s.paths.programDir)) {
        s.paths.dataRoot = s.paths.programDir;
        deriveWorkingFolders(s.paths);
        return;
    }
    p.messages.ask(QStringLiteral(" My Documents に書き込みができません。\rまた、") +
                           s.paths.programDir +
                           QStringLiteral(" にも書き込めません。\rメーカーに連絡してください。"),
                   MsgButtons::Ok, MsgIcon::None);
    // When neither folder is writable, dataRoot is left unchanged, and runStartup quits if it is
    // empty.
    deriveWorkingFolders(s.paths);
}

MediaMode readMediaMode(const Session &s)
{
    if (s.paths.programDir.isEmpty())
        return MediaMode::Unread;
    const QString path = resolvePath(s.paths.programDir, QStringLiteral("data/CDFD.dat"));
    if (path.isEmpty() || !fileExists(path))
        return MediaMode::Unread;
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, kMediaModeFileLimit))
        return MediaMode::Unread;
    InputReader r(bytes);
    // The first value says whether the content is on disc, the second whether the data is on the
    // medium. A missing, oversized or unrecognised file gives Unread.
    const QString a = r.readText();
    const QString b = r.readText();
    const QLatin1String yes("Yes"), no("No");
    if (a == yes && b == yes)
        return MediaMode::DiscAndMedium;
    if (a == no && b == yes)
        return MediaMode::MediumOnly;
    if (a == no && b == no)
        return MediaMode::Installed;
    if (a == yes && b == no)
        return MediaMode::DiscOnly;
    return MediaMode::Unread;
}

bool isContentLabel(const QString &label)
{
    return label == QLatin1String("VEX3NOD") || label == QLatin1String("Vex3Nod") ||
           label == QLatin1String("VEXNOD");
}

void findContentDisc(Session &s, Platform &p)
{
    scanOptical(s, p);
}

void findDataMedium(Session &s, Platform &p)
{
    BusyGuard busy(p.busy);
    scanRemovable(s, p);
}

bool contentOnDisc(MediaMode mode)
{
    // Unread counts as a disc, and in dataOnMedium as a medium, so an unreadable mode file asks
    // for both.
    return mode == MediaMode::Unread || mode == MediaMode::DiscAndMedium ||
           mode == MediaMode::DiscOnly;
}

bool dataOnMedium(MediaMode mode)
{
    return mode == MediaMode::Unread || mode == MediaMode::DiscAndMedium ||
           mode == MediaMode::MediumOnly;
}

QString installedContentRoot(const Session &s)
{
    if (s.paths.programDir.isEmpty())
        return QString();
    const QString base = stripTrailingSeparator(s.paths.programDir);
    // A programDir of "/" strips to "" and falls back to "/", giving "/CDROM".
    return resolvePath(base.isEmpty() ? QStringLiteral("/") : base, QStringLiteral("CDROM"));
}

bool isSafeUserNumber(const QString &n)
{
    // With the "d" prefix, a number without '/' names a single entry directly in DataRoot; for
    // example, 1234 gives d1234.
    return !n.contains(QLatin1Char('/')) && !n.contains(QChar(0));
}

QString userFolderPath(const Session &s)
{
    if (s.paths.dataRoot.isEmpty() || s.userNumber.isEmpty() || !isSafeUserNumber(s.userNumber))
        return QString();
    const QString name = QStringLiteral("d") + s.userNumber;
    const QString found = findEntry(s.paths.dataRoot, name);
    return found.isEmpty() ? joinPath(s.paths.dataRoot, name) : found;
}

void recheckMedia(Session &s, Platform &p)
{
    // Cleared first, so a drive that has gone away leaves the fields empty and dataMediumFound
    // false.
    s.paths.contentRoot.clear();
    s.paths.contentLabel.clear();
    s.paths.userDataDir.clear();
    s.paths.dataMediumMark.clear();
    if (!contentOnDisc(s.mediaMode)) {
        s.paths.contentRoot = installedContentRoot(s);
        s.paths.contentLabel = QStringLiteral("VEX3NOD");
    } else {
        BusyGuard busy(p.busy);
        scanOptical(s, p);
    }
    if (!dataOnMedium(s.mediaMode)) {
        s.paths.userDataDir = userFolderPath(s);
        // A number that cannot name a folder inside DataRoot never confirms
        // the data medium: nothing is written for it.
        if (!s.paths.userDataDir.isEmpty())
            s.paths.dataMediumMark = QStringLiteral("ZEL");
        return;
    }
    BusyGuard busy(p.busy);
    scanRemovable(s, p);
}

bool contentFound(const Session &s)
{
    return isContentLabel(s.paths.contentLabel);
}

bool dataMediumFound(const Session &s)
{
    return s.paths.dataMediumMark == QLatin1String("ZEL");
}

QString stripTrailingSeparator(const QString &path)
{
    // Removes a single trailing '/', so "a//" becomes "a/".
    if (path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

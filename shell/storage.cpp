#include "shell/storage.h"

#include "platform/busy_pointer.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/run_folder.h"
#include "platform/textfile.h"
#include "platform/volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 kMediaModeFileLimit = 64 * 1024;

QString labelOf(const Volume &v)
{
    QString label = v.label;
    const qsizetype nul = label.indexOf(QChar(0));
    if (nul >= 0)
        label.truncate(nul);
    return label.toUpper();
}

// Drive scans shared by FindContentDisc, FindDataFloppy and RecheckMedia.
void scanOptical(Session &s, Platform &p)
{
    const QList<Volume> list = p.volumes.volumes();
    for (const Volume &v : list) {
        if (!v.optical)
            continue;
        s.paths.contentRoot = StripTrailingSeparator(v.rootPath);
        if (!v.ready)
            continue;
        const QString label = labelOf(v);
        s.paths.contentLabel = label;
        if (IsContentLabel(label))
            break;
    }
}

void scanRemovable(Session &s, Platform &p)
{
    const QList<Volume> list = p.volumes.volumes();
    for (const Volume &v : list) {
        if (!v.removable)
            continue;
        s.paths.userDataDir = StripTrailingSeparator(v.rootPath);
        if (!v.ready)
            continue;
        const QString label = labelOf(v);
        s.paths.dataMediumMark = label;
        if (label == QLatin1String("ZEL"))
            break;
    }
}

QString joinPath(const QString &dir, const QString &name)
{
    return StripTrailingSeparator(dir) + QLatin1Char('/') + name;
}

} // namespace

bool CanWriteFolder(const QString &folder)
{
    if (folder.isEmpty() || folder.contains(QChar(0)) || !folderExists(folder))
        return false;
    const QString path = joinPath(folder, QStringLiteral("ZelTest.dat"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.close();
    return QFile::remove(path);
}

void DeriveWorkingFolders(SessionPaths &paths)
{
    if (paths.dataRoot.isEmpty()) {
        UseRunFolder(paths, QString());
        return;
    }
    UseRunFolder(paths, runFoldersRoot(StripTrailingSeparator(paths.dataRoot)) + QLatin1Char('/') +
                                thisRunName());
}

void UseRunFolder(SessionPaths &paths, const QString &runDir)
{
    paths.runDir = runDir;
    if (runDir.isEmpty()) {
        paths.tempDir.clear();
        paths.sessionRecordDir.clear();
        return;
    }
    paths.tempDir = runDir + QStringLiteral("/ZELTemp");
    paths.sessionRecordDir = runDir + QStringLiteral("/kaitou");
}

void ResolveDataRoot(Session &s, Platform &p)
{
    const QString docs = StripTrailingSeparator(p.documentsFolder);
    if (!docs.isEmpty() && CanWriteFolder(docs)) {
        QString root = findEntry(docs, QStringLiteral("ZelSoft3"));
        if (root.isEmpty() || !folderExists(root)) {
            root = joinPath(docs, QStringLiteral("ZelSoft3"));
            QDir().mkdir(root);
        }
        s.paths.dataRoot = root;
        DeriveWorkingFolders(s.paths);
        return;
    }
    if (CanWriteFolder(s.paths.programDir)) {
        s.paths.dataRoot = s.paths.programDir;
        DeriveWorkingFolders(s.paths);
        return;
    }
    p.messages.ask(QStringLiteral(" My Documents に書き込みができません。\rまた、") +
                           s.paths.programDir +
                           QStringLiteral(" にも書き込めません。\rメーカーに連絡してください。"),
                   MsgButtons::Ok, MsgIcon::None);
    DeriveWorkingFolders(s.paths);
}

QString ReadMediaMode(const Session &s)
{
    if (s.paths.programDir.isEmpty())
        return QString();
    const QString path = resolvePath(s.paths.programDir, QStringLiteral("data/CDFD.dat"));
    if (path.isEmpty() || !fileExists(path))
        return QString();
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, kMediaModeFileLimit))
        return QString();
    InputReader r(bytes);
    const QString a = r.readText();
    const QString b = r.readText();
    const QLatin1String yes("Yes"), no("No");
    if (a == yes && b == yes)
        return QStringLiteral("YY");
    if (a == no && b == yes)
        return QStringLiteral("NY");
    if (a == no && b == no)
        return QStringLiteral("NN");
    if (a == yes && b == no)
        return QStringLiteral("YN");
    return QString();
}

bool IsContentLabel(const QString &label)
{
    return label == QLatin1String("VEX3NOD") || label == QLatin1String("Vex3Nod") ||
           label == QLatin1String("VEXNOD");
}

void FindContentDisc(Session &s, Platform &p)
{
    scanOptical(s, p);
}

void FindDataFloppy(Session &s, Platform &p)
{
    BusyGuard busy(p.busy);
    scanRemovable(s, p);
}

bool ContentOnDisc(const QString &mode)
{
    return mode.isEmpty() || mode == QLatin1String("YY") || mode == QLatin1String("YN");
}

bool DataOnFloppy(const QString &mode)
{
    return mode.isEmpty() || mode == QLatin1String("YY") || mode == QLatin1String("NY");
}

QString InstalledContentRoot(const Session &s)
{
    if (s.paths.programDir.isEmpty())
        return QString();
    const QString base = StripTrailingSeparator(s.paths.programDir);
    return resolvePath(base.isEmpty() ? QStringLiteral("/") : base, QStringLiteral("CDROM"));
}

bool IsSafeUserNumber(const QString &n)
{
    return !n.contains(QLatin1Char('/')) && !n.contains(QChar(0));
}

QString UserFolderPath(const Session &s)
{
    if (s.paths.dataRoot.isEmpty() || s.userNumber.isEmpty() || !IsSafeUserNumber(s.userNumber))
        return QString();
    const QString name = QStringLiteral("d") + s.userNumber;
    const QString found = findEntry(s.paths.dataRoot, name);
    return found.isEmpty() ? joinPath(s.paths.dataRoot, name) : found;
}

void RecheckMedia(Session &s, Platform &p)
{
    s.paths.contentRoot.clear();
    s.paths.contentLabel.clear();
    s.paths.userDataDir.clear();
    s.paths.dataMediumMark.clear();
    if (!ContentOnDisc(s.mediaMode)) {
        s.paths.contentRoot = InstalledContentRoot(s);
        s.paths.contentLabel = QStringLiteral("VEX3NOD");
    } else {
        BusyGuard busy(p.busy);
        scanOptical(s, p);
    }
    if (!DataOnFloppy(s.mediaMode)) {
        s.paths.userDataDir = UserFolderPath(s);
        // A number that cannot name a folder inside DataRoot never confirms
        // the data medium: nothing is written for it.
        if (!s.paths.userDataDir.isEmpty())
            s.paths.dataMediumMark = QStringLiteral("ZEL");
        return;
    }
    BusyGuard busy(p.busy);
    scanRemovable(s, p);
}

bool ContentFound(const Session &s)
{
    return IsContentLabel(s.paths.contentLabel);
}

bool DataMediumFound(const Session &s)
{
    return s.paths.dataMediumMark == QLatin1String("ZEL");
}

QString StripTrailingSeparator(const QString &path)
{
    if (path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

void EnsureFolder(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return;
    if (folderExists(path))
        return;
    const QString parent = QFileInfo(path).path();
    const QString name = QFileInfo(path).fileName();
    if (!name.isEmpty() && folderExists(findEntry(parent, name)))
        return;
    QDir().mkdir(path);
}

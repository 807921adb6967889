/*
 * Builds the volume list from the mounted file systems. Each valid mount becomes a Volume with its
 * root path trimmed, and its optical and removable flags are taken from the device name, the
 * file-system type, sysfs and the mount folder. The list is then sorted by root path.
 */
#include "platform/volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace {

// The kernel's removable flag of the block device behind `device`
// ("/dev/sdb1" -> /sys/class/block/sdb1, or its parent disk for a partition).
bool sysfsRemovable(const QString &device)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // The device path is resolved through symbolic links first, so that a link name under /dev
    // still gives the kernel's block name, such as "sdb1".
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (name.isEmpty())
        return false;
    QString node = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (node.isEmpty())
        return false;
    // A partition's node holds a "partition" file and lies inside its disk's node, which carries
    // the removable flag: for example .../sdb/sdb1 gives .../sdb.
    if (QFileInfo::exists(node + QStringLiteral("/partition")))
        node = QFileInfo(node).absolutePath();
    QFile f(node + QStringLiteral("/removable"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(8).trimmed() == "1";
}

bool underMediaFolder(const QString &root)
{
    return root.startsWith(QLatin1String("/media/")) ||
           root.startsWith(QLatin1String("/run/media/"));
}

} // namespace

QList<Volume> SystemVolumeSource::volumes() const
{
    QList<Volume> out;
    const QList<QStorageInfo> mounted = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &s : mounted) {
        if (!s.isValid())
            continue;
        Volume v;
        v.rootPath = s.rootPath();
        // "/" keeps its slash, while "/media/stick/" becomes "/media/stick".
        if (v.rootPath.size() > 1 && v.rootPath.endsWith(QLatin1Char('/')))
            v.rootPath.chop(1);
        const QString device = QString::fromLocal8Bit(s.device());
        const QByteArray fs = s.fileSystemType().toLower();
        v.optical = device.startsWith(QLatin1String("/dev/sr")) || fs == "iso9660" || fs == "udf";
        // A mount under the desktop's media folders counts as removable even when sysfs says
        // otherwise.
        v.removable = sysfsRemovable(device) || underMediaFolder(v.rootPath);
        v.ready = s.isReady();
        v.label = s.name();
        out << v;
    }
    std::sort(out.begin(), out.end(),
              [](const Volume &a, const Volume &b) { return a.rootPath < b.rootPath; });
    return out;
}

QString dataMediumQuestion()
{
    return QStringLiteral("正しい　フロッピ-デイスク が入っていますか・？");
}

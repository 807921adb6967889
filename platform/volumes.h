#pragma once
// Mounted volumes seen as the drives A to Z of the original design: the list
// comes in the order of the volumes' root paths.
#include <QList>
#include <QString>

// Asked when the pupil's data medium is not in place.
QString dataMediumQuestion(); // "正しい　フロッピ-デイスク が入っていますか・？"

struct Volume
{
    QString rootPath;     // mount point, no trailing "/" (except "/")
    bool optical = false; // CD-ROM drive (/dev/sr*, iso9660, udf)
    bool removable = false;
    bool ready = true; // false: drive without a medium (volume information fails)
    QString label;     // file-system label as the system reports it
};

class VolumeSource
{
public:
    virtual ~VolumeSource() = default;
    virtual QList<Volume> volumes() const = 0;
};

// Test double: a made-up list of volumes.
class FixedVolumeSource : public VolumeSource
{
public:
    QList<Volume> list;
    QList<Volume> volumes() const override { return list; }
};

// The real list from QStorageInfo::mountedVolumes() (platform/volumes.cpp).
class SystemVolumeSource : public VolumeSource
{
public:
    QList<Volume> volumes() const override;
};

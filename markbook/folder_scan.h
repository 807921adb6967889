#pragma once
// Which folders hold pupils. A folder named on the command line is either a
// data root that holds pupils' folders (this PC's data root, a school share of
// many PCs' data roots, a folder a teacher copied sticks into) or one pupil's
// folder itself (a "d<number>" folder, or the root of a data stick). Each
// folder is listed once; the listing of a pupil's folder is kept for reading.
#include "markbook/class_data.h"
#include "markbook/readonly_fs.h"

struct PupilSource
{
    QString pupil;              // the number as typed, or a stick's folder name
    QString folder;             // the pupil's folder
    QList<FolderEntry> entries; // its listing
};

struct FolderScan
{
    QList<PupilSource> sources; // in the order found
    QStringList missing;        // named folders that do not exist
    QList<Problem> problems;
};

// "d12" -> "12"; "" for a name that is not "d" + something.
QString pupilFromFolderName(const QString &name);

FolderScan scanFolders(const QStringList &folders);

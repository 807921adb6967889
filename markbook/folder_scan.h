#pragma once
// Which folders hold pupils. A folder named on the command line is either a
// data root that holds pupils' folders (this PC's data root, a school share of
// many PCs' data roots, a folder a teacher copied sticks into) or one pupil's
// folder itself (a "d<number>" folder, or the root of a data stick). Each
// folder is listed once; the listing of a pupil's folder is kept for reading.
// Inside a named folder no symbolic link is followed: each is listed as a
// problem, as is every folder that cannot be read.
#include "markbook/class_data.h"
#include "markbook/readonly_fs.h"

struct PupilSource
{
    QString pupil;                          // the number as typed, or a stick's folder name
    QByteArray pupilKey;                    // the same as stored (one pupil: one key)
    QString folder;                         // the pupil's folder, as shown
    FolderHandle parent;                    // the folder holding it (the scan keeps no more open)
    FolderEntry entry;                      // its entry in `parent`; no name: `parent` itself
    QList<FolderEntry> entries;             // its listing
    std::pair<quint64, quint64> identity{}; // device and inode: read once however named
};

// Opens a pupil's folder again for reading (never through a link).
FolderHandle openSource(const PupilSource &source, FolderStatus *status = nullptr);

// What is said of a link, of a folder that cannot be read, and of a fifo,
// device or socket named like a file markbook reads.
QString linkProblem();
QString unreadableFolderProblem();
QString notRegularProblem();

struct FolderScan
{
    QList<PupilSource> sources; // in the order found
    QStringList missing;        // named folders that do not exist
    QList<Problem> problems;
};

// True for a non-empty run of the digits 0-9 (a pupil's number).
bool allDigits(const QString &s);
// "d12" -> "12"; "" for a name that is not "d" + something.
QString pupilFromFolderName(const QString &name);

FolderScan scanFolders(const QStringList &folders);

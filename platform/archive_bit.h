#pragma once
// The archive attribute: "changed in this run", kept as the owner-execute
// bit of a file, or in a list of the folder where the bit does not stick.
#include <QString>
#include <QStringList>

struct stat;

// True when the file carries the archive attribute (fileAttributes() == 32);
// false when it does not or cannot be read.
bool hasArchiveBit(const QString &path);

// Archive attribute = owner-execute bit. Returns 32 when set, 0 when clear,
// -1 when the file cannot be read (failed stat).
// Where the bit does not stick (FAT, exFAT, some network mounts), the folder
// keeps a hidden list of its marked files instead (".zelarchive.lst", which
// no "*.dat" listing matches): setArchiveBit reads the bit back and starts
// the list when it did not stick; while a folder has a list, the list alone
// says which files are marked. False when the mark could not be stored.
int fileAttributes(const QString &path);
bool setArchiveBit(const QString &path, bool on);

// The archive attributes of many files of one folder at a time (a batch of
// copies, a clean-up): whether the folder keeps a list is looked up once, and
// its list read once, instead of for every file. It stays true while nothing
// else starts, changes or ends the folder's list; make it again after a call
// of setArchiveBit or removeFile in the folder.
class FolderMarks
{
public:
    FolderMarks() = default;
    explicit FolderMarks(const QString &dir);
    bool keepsList() const { return m_keepsList; }
    // fileAttributes() of the file `path` of this folder, from its stat
    // (taken with stat or fstat, not lstat).
    int attributes(const QString &path, const struct stat &st) const;

private:
    bool m_keepsList = false;
    QStringList m_listed;
};

// Tests: files below `root` behave as on a file system that cannot keep the
// owner-execute bit: setting it changes nothing and every file shows it
// (alwaysSet) or none does. An empty root ends it.
struct ArchiveBitLoss
{
    QString root;
    bool alwaysSet = false;
};
void simulateArchiveBitLoss(const ArchiveBitLoss &loss);

// Removes the file (and its mark in the folder's list, see fileAttributes).
bool removeFile(const QString &path);
// The same for a file of the folder `marks` were made of: where the folder
// keeps no list, nothing but the file is touched.
bool removeFile(const QString &path, const FolderMarks &marks);

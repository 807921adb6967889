#pragma once
// The archive attribute: "changed in this run", kept as the owner-execute
// bit of a file, or in a list of the folder where the bit does not stick.
#include <QString>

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

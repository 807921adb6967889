#pragma once
// Where everything lives: the data root, the media mode, the content disc and
// the data stick and the small path helpers.
#include "core/session.h"

#include <QString>

// Sets DataRoot (with TempDir and SessionRecordDir): the documents folder +
// "/ZelSoft3" when the documents folder is writable, else ProgramDir when that
// is writable, else it shows the "cannot write" message and leaves DataRoot
// (and the folders derived from it) empty.
void resolveDataRoot(Session &session, Platform &platform);

// Write test: creates and deletes folder/ZelTest.dat. Leaves no file behind.
bool canWriteFolder(const QString &folder);

// The media mode ProgramDir/data/CDFD.dat gives; Unread when the file is
// missing or holds any other pair.
MediaMode readMediaMode(const Session &session);

// True for "VEX3NOD", "Vex3Nod" and "VEXNOD", compared exactly.
bool isContentLabel(const QString &label);

// Scans the optical drives in order for the content disc: sets ContentRoot
// and ContentLabel (upper-cased) of the last drive examined.
void findContentDisc(Session &session, Platform &platform);

// Scans the removable drives in order for the data stick labelled "ZEL":
// sets UserDataDir to its root and DataMediumMark to its upper-cased label.
void findDataMedium(Session &session, Platform &platform);

// Resets and re-resolves ContentRoot, ContentLabel, UserDataDir and
// DataMediumMark for the current MediaMode.
void recheckMedia(Session &session, Platform &platform);

// Removes one final "/" when present.
QString stripTrailingSeparator(const QString &path);

// ---- helpers built on the above --------------------------------------------

// A user number that may name the user's folder "d" + number: no "/" and no
// NUL (such a number could reach a folder outside DataRoot).
bool isSafeUserNumber(const QString &userNumber);

// DataRoot + "/d" + UserNumber; "" when DataRoot is empty or the number is
// not safe.
QString userFolderPath(const Session &session);

// ProgramDir + "/CDROM" (case-insensitively resolved).
QString installedContentRoot(const Session &session);

// Sets the run's folder (DataRoot/ZELRun/<host>-<pid>) and its TempDir and
// SessionRecordDir ("" when DataRoot is "").
void deriveWorkingFolders(SessionPaths &paths);
// Makes `runDir` the run's folder, its working folders inside it.
void useRunFolder(SessionPaths &paths, const QString &runDir);

// Content on a disc (Unread, DiscAndMedium, DiscOnly) / data on a removable
// medium (Unread, DiscAndMedium, MediumOnly).
bool contentOnDisc(MediaMode mediaMode);
bool dataOnMedium(MediaMode mediaMode);

// The media are in place: the content label is a content label and the data
// medium is confirmed ("ZEL").
bool contentFound(const Session &session);
bool dataMediumFound(const Session &session);

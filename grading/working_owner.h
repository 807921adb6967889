#pragma once
// Whose working files are these? Each run has working folders of its own
// (TempDir and SessionRecordDir in DataRoot/ZELRun/<host>-<pid>); each holds
// an owner file naming the pupil whose run wrote into it, so that files left
// behind by a run that ended without its shutdown only ever reach that pupil,
// whichever run takes them over.
#include <QString>
#include <QStringList>
#include <functional>

struct GradingState;
struct Session;

inline const char *kOwnerFileName = "ZelOwner.txt"; // not "*.dat": never copied to a pupil's folder

struct WorkingOwner
{
    QString userNumber;  // "" when unknown
    QString userDataDir; // the owner's folder at the time
};

// True when two user numbers name one pupil: numbers that differ only in
// letter case find the same pupil folder (folders are looked up without
// regard to letter case), so they are the same pupil everywhere.
bool samePupil(const QString &a, const QString &b);

// The owner recorded in a working folder (empty fields when none).
WorkingOwner readWorkingOwner(const QString &folder);
bool writeWorkingOwner(const QString &folder, const Session &session);

// Before a record of this run is stored: the owner files of both working
// folders name this pupil, written now when the start could not write them
// (a full disk). Nothing is written while the start left another pupil's
// files there (session.workingFoldersSettled false). False when an owner file
// that should name this pupil cannot be written: the record is not stored
// then, since without its owner it could be given to nobody.
bool ensureWorkingOwner(const Session &session);

// True when every working folder that holds "*.dat" files belongs to this
// pupil (folders without such files do not count).
bool workingFilesOwnedBy(const Session &session);

// True when the folder holds "*.dat" files and its owner file names another
// pupil. drillbook's exit copies no such file into this pupil's folder.
bool workingFolderOfAnother(const QString &folder, const Session &session);

// Start-up: the answer numbers of this pupil (readAnswerNumbersFrom), with
// the working folders' counter and records when they hold this pupil's files.
void readAnswerNumbers(GradingState &state, const Session &session);

struct ClaimReport
{
    QStringList delivered; // files copied into their owner's folder on the hard disk
    QStringList parked;    // files moved aside under DataRoot/ZELPark/<owner>/
    QStringList restored;  // this pupil's files moved into this run's working folders
    QStringList failed;    // files of this run's folders that could be neither delivered nor parked
    QStringList left;      // files left in a dead run's folder (taken again at a later start)
};

// Progress of a long claim: after each file moved out, how many of how many
// are done (thousands of leftovers take a moment: the start shows a progress
// window when it takes longer than a second).
using ClaimProgress = std::function<void(qint64 done, qint64 total)>;

struct ClaimOptions
{
    ClaimProgress progress;
    // Also the shared working folders of earlier versions (DataRoot/ZELTemp,
    // DataRoot/kaitou), taken as one more dead run. guidebook leaves them
    // while an earlier drillbook of this computer may still be using them.
    bool sharedFolders = true;
    // Also the folders of dead runs (the start); the exit settles only its own.
    bool deadRuns = true;
};

// Run once at the start of a pupil's session, before anything reads the
// working folders. Every run has working folders of its own
// (DataRoot/ZELRun/<host>-<pid>, platform/run_folder.h); the start takes
// those of dead runs (and the shared ones of earlier versions) and settles
// them as well as this run's own:
// - files of another pupil (or of an unknown one) are delivered into that
//   pupil's hard-disk folder DataRoot/d<n> (status copies carrying the archive
//   attribute into "data", "*.dat" of SessionRecordDir into "kaitou"), else
//   moved aside to DataRoot/ZELPark/d<n> (or "unknown")/;
// - this pupil's files of a dead run move into this run's working folders (a
//   record whose name is taken there by another answer gets the number after
//   the highest of its box; a status copy whose name is taken stays);
// - this pupil's parked files come back (also sets parked under "unknown"
//   whose records continue this pupil's counter);
// finally both folders are marked as this pupil's and working records
// overtaken by a later run of this pupil are renumbered. Folders of live
// runs, here or on other computers, are left alone. Files whose owner file
// names nobody: see readFolderOwners.
ClaimReport claimWorkingFolders(const Session &session, const ClaimOptions &options = {});

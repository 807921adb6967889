#pragma once
// Process-wide state of a running program, owned by the program's entry point
// and passed by reference so that a test can build a fresh one.
#include <QMetaType>
#include <QString>
#include <array>

class MessageBoxes;
class VolumeSource;
class BusyPointer;

// Where the content and the pupils' data are, as the program folder's
// data/CDFD.dat says ("Yes" or "No" twice: content on a disc, data on a
// removable medium).
enum class MediaMode {
    Unread,        // no file, or one not understood: taken as DiscAndMedium
    DiscAndMedium, // Yes,Yes
    DiscOnly,      // Yes,No: the data on this computer
    MediumOnly,    // No,Yes: the content installed
    Installed,     // No,No: both on this computer
};

// Folders resolved at start-up. All without a trailing separator.
struct SessionPaths
{
    QString programDir;
    QString contentRoot;
    QString contentLabel;
    QString dataRoot;
    QString userDataDir;
    QString dataMediumMark;
    // This run's own folder, dataRoot + "/ZELRun/<host>-<pid>", and its
    // working folders (see platform/run_folder.h).
    QString runDir;
    QString tempDir;          // runDir + "/ZELTemp"
    QString sessionRecordDir; // runDir + "/kaitou"
};

struct ExplanationRow
{
    QString title;
    QString fileName;
};

struct ExplanationTable
{
    static constexpr int kRows = 3001; // rows 0..3000
    std::array<ExplanationRow, kRows> rows;
    int count = 0;
};

// The operating-system services the deciding code talks through.
struct Platform
{
    MessageBoxes &messages;
    VolumeSource &volumes;
    BusyPointer &busy;
    // The user's personal documents folder as the system reports it
    // (QStandardPaths::DocumentsLocation); "" when there is none.
    QString documentsFolder = QString();
};

struct Session
{
    SessionPaths paths;
    MediaMode mediaMode = MediaMode::Unread;
    QString userNumber;
    // Set by the start once the working folders hold nothing of another pupil
    // (claimWorkingFolders): only then may this run name itself their owner
    // when the start could not (a full disk).
    bool workingFoldersSettled = false;
    ExplanationTable explanations;
};

Q_DECLARE_METATYPE(MediaMode)

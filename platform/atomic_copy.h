#pragma once
// Copies that replace their target whole or not at all: one file, or many
// with one flush per file system (CopyBatch).
#include "platform/archive_bit.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

struct stat;

// Copies src to dst atomically (through a temporary file in dst's folder,
// flushed to the disk before it replaces dst, then the folder flushed). The
// copy keeps the source's archive bit. False on failure; dst is then
// unchanged.
bool copyFileAtomic(const QString &src, const QString &dst);

// Writes the bytes of src into the existing file dst (truncated first) and
// gives it the source's archive bit, without flushing to the disk.
bool writeFileCopy(const QString &src, const QString &dst);

// True for the name of a temporary file of a copy in progress (or left by a
// crash). Such names start with a dot and end in ".tmp", so that no "*.dat"
// listing ever matches them.
bool isCopyTempName(const QString &name);

// Removes the temporary files of copies into `dir` that no running process is
// writing any more (left by a crash or a pulled stick). Call it only while
// this process has no copy into `dir` under way. Returns how many went.
int removeStaleCopyTemps(const QString &dir);

// Many files copied atomically with one flush per file system instead of one
// per file:
//   add()     writes each copy into a temporary file next to its target
//             (nothing flushed yet);
//   commit()  flushes every file system that holds copies once (syncfs; a
//             file system with a single copy, or a system without syncfs,
//             gets fdatasync of each file), compares each temporary file with
//             its source, renames the good ones over their targets and
//             flushes each target folder once.
// A small source is read once: its bytes are kept, written into the copy and
// compared with the copy read back after the flush; only when the source has
// changed since (its size, times or file are not the same) is it read again
// for the comparison.
// A crash at any point leaves each target either as it was or as the whole
// new copy; temporary files left behind never match "*.dat" and go with
// removeStaleCopyTemps(). Copies not committed are removed with the batch.
class CopyBatch
{
public:
    // Writes src into the temporary file `temp` (which exists, empty). The
    // default is writeFileCopy; tests inject write faults through it.
    using Writer = std::function<bool(const QString &src, const QString &temp)>;

    explicit CopyBatch(Writer writer = {});
    ~CopyBatch();
    CopyBatch(const CopyBatch &) = delete;
    CopyBatch &operator=(const CopyBatch &) = delete;

    // Stages a copy of src to replace dst (or, with `replace` false, to take
    // the name dst only while no file holds it: an answer record is never
    // replaced, also not by another computer's exit at the same moment).
    // Returns its index; a copy whose staging failed is remembered as failed.
    int add(const QString &src, const QString &dst, bool replace = true);
    void commit();

    int size() const { return int(m_copies.size()); }
    // After commit(): the copy is in place, whole and equal to its source at
    // the time of the comparison (byte for byte, read back after the flush),
    // and its folder entry is on the disk.
    bool arrived(int index) const;
    QString source(int index) const;
    QString target(int index) const;

private:
    // What tells a changed source: its file, size and times.
    struct Stamp
    {
        quint64 device = 0, inode = 0;
        qint64 size = -1, modifiedNs = 0, changedNs = 0;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    struct Copy
    {
        QString source;
        QString target;
        QString temp;            // "" once renamed or removed
        QByteArray bytes;        // the source's bytes as copied, when `kept`
        Stamp stamp;             // the source's when it was read
        int folder = -1;         // index into m_folders
        bool kept = false;       // `bytes` hold the whole source
        bool archive = false;    // the source's archive attribute
        bool copyMarked = false; // the copy's mode shows the archive attribute
        bool replace = true;     // may replace a file at target
        bool ok = false;
    };
    struct Folder
    {
        QString path;
        int fd = -1;
        quint64 device = 0;
        FolderMarks marks; // made again after a mark was set in the folder
    };
    static Stamp stampOf(const struct stat &st);
    int folderFor(const QString &dir);
    const FolderMarks &sourceMarks(const QString &source);
    bool stage(Copy &c, int in, int out);
    bool copyHoldsSource(const Copy &c) const;
    void carryMark(Copy &c);
    void flushAll();
    void discard(Copy &copy);

    Writer m_writer;
    QList<Copy> m_copies;
    QList<Folder> m_folders;
    QString m_sourceDir; // the folder of the last source, and its marks
    FolderMarks m_sourceMarks;
    bool m_committed = false;
};

bool sameFileContent(const QString &a, const QString &b);

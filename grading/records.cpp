/*
 * Reads and writes the grading files: answer records per page, box and number; one answer-counter
 * file for all counted pages; and per-page status files. Names come from the content-name helpers
 * for the problem chapter. Lookups ignore letter case through the path helpers, and every write
 * goes through writeFileAtomic. A status file's working copy in TempDir takes precedence over the
 * data templates. Its archive bit marks a change made in this run: saveBoxStatus sets it, and the
 * merged copies written by mergeSavedStatus have it cleared. Answer records are searched in the
 * session folder before the user's records folder.
 */
#include "grading/records.h"

#include "grading/content_names.h"
#include "grading/line_formats.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/textfile.h"
#include "platform/volumes.h"
#include "core/session.h"
#include "platform/data_folders.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace {

// Size limit passed to every readFileBytes call in this file.
constexpr qint64 kMaxRecordBytes = 1024 * 1024; // records and statuses are tiny

// True when file a was last written after file b.
bool modifiedAfter(const QString &a, const QString &b)
{
    // A missing file gives an invalid time: a missing a is never newer, while a missing b counts
    // as older than any existing a.
    const QDateTime ta = QFileInfo(a).lastModified();
    const QDateTime tb = QFileInfo(b).lastModified();
    return ta.isValid() && (!tb.isValid() || ta > tb);
}

QString statusPathIn(const QString &dir, int page)
{
    return existingEntry(dir, boxStatusFileName(page));
}

// The last box of a page whose status is known (its line was read).
int lastKnownStatusBox(const GradingState &state, int page)
{
    // A status record counts as read when its tag is not empty. For example, tags on boxes 0..7
    // give 7; no tags at all give 0.
    int last = 0;
    for (int k = 0; k < kPageBoxes; ++k)
        if (!state.boxStatus[page][k].tag.isEmpty())
            last = k;
    return last;
}

} // namespace

// ---- names -----------------------------------------------------------------

QString answerRecordFileName(int page, int box, int n)
{
    return answerRecordName(kProblemChapter, page, box, n);
}

QString answerCounterFileName()
{
    return answerCounterName(kProblemChapter);
}

QString boxStatusFileName(int page)
{
    return pageStatusName(kProblemChapter, page);
}

bool parseAnswerRecordName(const QString &name, int *page, int *box, qint32 *n)
{
    // Case folding both sides lets any letter case match. For example, "Yk361_1_4_3.dat" leaves
    // "1_4_3", which becomes page 1, box 4 and number 3.
    const QString head = answerRecordPrefix(kProblemChapter).toCaseFolded();
    const QString tail = QStringLiteral(".dat");
    const QString key = name.toCaseFolded();
    if (!key.startsWith(head) || !key.endsWith(tail) || key.size() > 64)
        return false;
    const QStringList parts =
            key.mid(head.size(), key.size() - head.size() - tail.size()).split(QLatin1Char('_'));
    if (parts.size() != 3)
        return false;
    qint64 v[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString &part = parts[i];
        // With at most nine digits per part, each value stays below 10^9. So the qint64 sum cannot
        // overflow, and the int casts below are exact.
        if (part.isEmpty() || part.size() > 9)
            return false;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            v[i] = v[i] * 10 + (c.unicode() - '0');
        }
    }
    // Number 0 is refused, since answer numbers start at 1.
    if (!validNumberIndex(int(v[0]), int(v[1])) || v[2] <= 0 || v[2] > kMaxAnswerNumber)
        return false;
    *page = int(v[0]);
    *box = int(v[1]);
    *n = qint32(v[2]);
    return true;
}

// ---- formats -----------------------------------------------------------------

QByteArray formatBoxStatusFile(const GradingState &state, int page, int lastBox)
{
    PrintWriter w;
    // A page outside the status table gives empty bytes.
    if (page < 0 || page >= kStatusPages)
        return w.bytes();
    const int last = std::min(lastBox, kPageBoxes - 1);
    for (int b = 0; b <= last; ++b)
        writeBoxStatusLine(w, state.boxStatus[page][b]);
    return w.bytes();
}

QByteArray formatAnswerCounterFile(const GradingState &state)
{
    PrintWriter w;
    for (int p = 1; p <= kCountedPages; ++p) {
        // The stored lastBox is clamped into the table before the scan. For example, lastBox 5
        // with answers still counted in box 8 writes lines for boxes 0..8.
        int last = std::clamp(state.lastBox[p], 0, kPageBoxes - 1);
        // A box beyond the page's last box that holds answers keeps its line,
        // so the counter never forgets stored answers.
        for (int b = kPageBoxes - 1; b > last; --b) {
            if (state.answerNumber[p][b] != 0) {
                last = b;
                break;
            }
        }
        for (int b = 0; b <= last; ++b)
            w.number(p).number(b).number(state.answerNumber[p][b]).newline();
    }
    return w.bytes();
}

int parseBoxStatusFile(GradingState &state, int page, const QByteArray &bytes)
{
    if (page < 0 || page >= kStatusPages)
        return 0;
    // At most kPageBoxes lines are taken, so line k always has a record. Records beyond the lines
    // read keep their earlier values.
    const QStringList lines = textLines(fromCp932(bytes), kPageBoxes);
    for (int k = 0; k < lines.size(); ++k) {
        InputReader in(lines.at(k));
        readStatusLine(in, state.boxStatus[page][k]);
    }
    return int(lines.size());
}

// ---- operations --------------------------------------------------------------

bool loadBoxStatus(GradingState &state, const SessionPaths &paths, int page)
{
    if (page < 0 || page >= kStatusPages)
        return false;
    const QString name = boxStatusFileName(page);
    // The working copy in TempDir wins; the data templates are searched only when it is missing.
    QString path = statusPathIn(paths.tempDir, page);
    if (path.isEmpty())
        path = findDataFile(paths.programDir, paths.contentRoot, name);
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    readFileBytes(path, &bytes, kMaxRecordBytes);
    parseBoxStatusFile(state, page, bytes);
    return true;
}

bool saveBoxStatus(const GradingState &state, const SessionPaths &paths, int page, int lastBox)
{
    // The first save of a run creates TempDir.
    if (page < 0 || page >= kStatusPages || !ensureFolder(paths.tempDir))
        return false;
    const QString path = entryForWrite(paths.tempDir, boxStatusFileName(page));
    if (!writeFileAtomic(path, formatBoxStatusFile(state, page, lastBox)))
        return false;
    // The set bit marks the working copy as changed in this run; mergeSavedStatus reads it.
    return setArchiveBit(path, true);
}

bool mergeSavedStatus(GradingState &state, Session &session, MessageBoxes &messages,
                      const std::function<void()> &recheckMedia)
{
    // Each round rechecks the media first and stops as soon as the data-medium mark matches. Any
    // answer other than Retry informs the pupil and returns false without merging.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (recheckMedia)
            recheckMedia();
        if (session.paths.dataMediumMark == QLatin1String("ZEL"))
            break;
        const MsgResult r = messages.ask(dataMediumQuestion(), MsgButtons::RetryCancel);
        if (r != MsgResult::Retry) {
            messages.ask(QStringLiteral("あなたの答のデータの書き込みなどができません。"),
                         MsgButtons::Ok);
            return false;
        }
    }
    const SessionPaths &paths = session.paths;
    // The j < kStatusPages bound keeps the index inside the status table.
    for (int j = 1; j <= kCountedPages && j < kStatusPages; ++j) {
        const QString saved =
                existingEntry(paths.userDataDir, QStringLiteral("data"), boxStatusFileName(j));
        if (saved.isEmpty())
            continue;
        // A working copy changed by an earlier run of this pupil that ended
        // without its shutdown is kept when it is newer than the saved copy;
        // one that a later run (its exit wrote the saved copy) has overtaken
        // is merged over like any other.
        const QString working = statusPathIn(paths.tempDir, j);
        if (!working.isEmpty() && hasArchiveBit(working) && modifiedAfter(working, saved))
            continue;
        QByteArray bytes;
        // A saved copy that cannot be read leaves the page as it is.
        if (!readFileBytes(saved, &bytes, kMaxRecordBytes))
            continue;
        // a page not opened yet in this run takes the rest of its statuses
        // (tags, accepted-answer counts) from its template, so that the
        // working copy holds every box of the page
        if (state.boxStatus[j][0].tag.isEmpty())
            loadBoxStatus(state, paths, j);
        const QStringList lines = textLines(fromCp932(bytes), kPageBoxes);
        for (int k = 0; k < lines.size(); ++k) {
            BoxStatus read;
            InputReader in(lines.at(k));
            readStatusLine(in, read);
            // Only the three flags are merged. Tags and the other fields keep what the tables
            // already held.
            BoxStatus &s = state.boxStatus[j][k];
            s.correctOnce = read.correctOnce;
            s.attempted = read.attempted;
            s.extraFlag = read.extraFlag;
        }
        if (!ensureFolder(paths.tempDir))
            continue;
        const QString path = entryForWrite(paths.tempDir, boxStatusFileName(j));
        // The written range covers every box whose status line is known, even beyond the recorded
        // last box, so no known line is dropped from the file.
        const int last = std::max(state.lastBox[j], lastKnownStatusBox(state, j));
        if (writeFileAtomic(path, formatBoxStatusFile(state, j, last)))
            setArchiveBit(path, false);
    }
    return true;
}

bool storeAnswerRecord(const SessionPaths &paths, int page, int box, int n,
                       std::span<const AnswerCell> answer)
{
    // Answer numbers start at 1, so n <= 0 writes nothing.
    if (n <= 0 || !ensureFolder(paths.sessionRecordDir))
        return false;
    const QString path = entryForWrite(paths.sessionRecordDir, answerRecordFileName(page, box, n));
    return writeFileAtomic(path, formatAnswerRecord(answer));
}

bool saveAnswerNumbers(const GradingState &state, const SessionPaths &paths, CounterFolder folder)
{
    QString dir;
    // The session folder is created when missing. The user's records folder is used only when it
    // already exists.
    if (folder == CounterFolder::SessionRecords) {
        dir = paths.sessionRecordDir;
        if (!ensureFolder(dir))
            return false;
    } else {
        if (paths.userDataDir.isEmpty())
            return false;
        dir = findEntry(paths.userDataDir, kRecordsFolder);
        if (dir.isEmpty() || !folderExists(dir))
            return false;
    }
    return writeFileAtomic(entryForWrite(dir, answerCounterFileName()),
                           formatAnswerCounterFile(state));
}

QString findAnswerRecord(const SessionPaths &paths, int page, int box, int n)
{
    if (n <= 0)
        return QString();
    const QString name = answerRecordFileName(page, box, n);
    QString path = existingEntry(paths.sessionRecordDir, name);
    // The session folder is searched first, so an answer stored in this run hides a saved one of
    // the same name.
    if (path.isEmpty())
        path = existingEntry(paths.userDataDir, kRecordsFolder, name);
    return path;
}

int restoreAnswer(const QString &path, std::span<AnswerCell> cells, bool clearTallRoot)
{
    // tableSize bounds the clearing and maxAnswer bounds the parse. For a 51-cell table, the
    // answer goes into cells 0..49 at most, and clearing runs from k up to cell 50.
    const size_t tableSize = std::min<size_t>(cells.size(), kAnswerCells);
    const size_t maxAnswer = std::min<size_t>(tableSize, kAnswerMaxLength);
    QByteArray bytes;
    readFileBytes(path, &bytes, kMaxRecordBytes);
    const int k = parseAnswerRecord(bytes, cells.first(maxAnswer));
    // A tall root is derived from the restored cells afterwards (markTallRoots);
    // a flag left from the box's previous content would draw a root tall
    // that encloses no fraction.
    for (int i = 0; i < k; ++i)
        cells[size_t(i)].tallRoot = false;
    // Cells after the answer are blanked, so nothing of the box's earlier content survives.
    // showProgressStep passes clearTallRoot true; loadPageAnswers passes false.
    for (size_t i = size_t(k); i < tableSize; ++i) {
        blankCellAfterAnswer(cells[i]);
        if (clearTallRoot)
            cells[i].tallRoot = false;
    }
    return k;
}

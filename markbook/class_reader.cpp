/*
 * Reads every pupil's answer files out of one or more folders into PupilRows, without stopping on
 * bad files: each file that cannot be read or fails its check becomes a Problem. readPupils groups
 * the scanned sources by pupil key, sorts them with pupilBefore, and passes each group to one
 * PupilReader. The reader first indexes each folder into FileSlots (indexSource), then reads the
 * counter, the page status, the numbered records, the earlier rounds and the practice records in
 * that order. When several folders hold the same file, newestOf picks one by modification time,
 * and judge caches the verdicts on byte-identical records across pupils.
 */
#include "markbook/class_reader.h"

#include "grading/checking.h"
#include "grading/answer_counter.h"
#include "grading/content_names.h"
#include "grading/line_formats.h"
#include "grading/records.h"
#include "grading/tables.h"
#include "grading/value_check.h"
#include "markbook/earlier_rounds.h"
#include "markbook/folder_scan.h"
#include "markbook/linear_text.h"
#include "platform/textfile.h"
#include "tutorial/practice.h"
#include "platform/data_folders.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace {

// Passed to readFileAt as a bound: anything larger is reported as kTooLarge instead of being read.
constexpr qint64 kMaxFileBytes = 1024 * 1024; // records, statuses and counters are tiny
// Caps the number of counter lines that counterFault splits and checks; lines beyond it are not
// looked at.
constexpr int kMaxCounterValues = kGradingPages * kPageBoxes * 8 * 3;
// readAnswers lists at most this many missing record numbers, then appends " ほか" when more are
// missing.
constexpr int kMissingNumbersShown = 5;

// Sub-folder names looked up in a pupil's folder: the records folder (counter, records, practice,
// resets) and the data folder (page status).
const QString kKaitou = kRecordsFolder;
const QString kData = QStringLiteral("data");

const QString kGarbled = QStringLiteral("文字化けしています（シフトJISの文字ではありません）");
const QString kTruncated = QStringLiteral("途中で切れています");
const QString kTooManyCells = QStringLiteral("セルが多すぎます（50 を超えています）");
const QString kTooManyLines = QStringLiteral("行が多すぎます");
const QString kUnreadable = QStringLiteral("読めません（アクセス権を確かめてください）");
const QString kTooLarge = QStringLiteral("大きすぎます（記録のファイルではありません）");
const QString kVanished = QStringLiteral("読む間に無くなりました");

QString lineFault(int line)
{
    return QStringLiteral("%1 行目の形式が正しくありません").arg(line);
}

// Shared first checks: code page 932 text, complete last line.
QString textFault(const QByteArray &bytes, QString *text)
{
    // A NUL byte anywhere marks the file as not text. This is checked on the raw bytes, before any
    // decoding.
    if (bytes.contains('\0'))
        return kGarbled;
    *text = fromCp932(bytes);
    // Any replacement character after decoding is taken as bytes that are not code page 932.
    if (text->contains(QChar(QChar::ReplacementCharacter)))
        return kGarbled;
    // An empty file passes. Otherwise the text must end in CR or LF, or its last line counts as
    // cut off: "1 2 3" without a line break gives kTruncated.
    if (!text->isEmpty() && !text->endsWith(QLatin1Char('\n')) &&
        !text->endsWith(QLatin1Char('\r')))
        return kTruncated;
    // An empty string means no fault, and *text then holds the decoded text for the caller's line
    // checks.
    return QString();
}

// ---- per pupil folder ------------------------------------------------------

// A file found for a slot (a counter, a status, a record number): the name
// it was found under. The exact spelling wins, else the first in sorted order
// (as every look-up of the programs does).
struct FileSlot
{
    // The name as listed. It is used for paths, and it is kept in otherNames when it is not the
    // exact spelling.
    QString name;
    // The bytes the file is opened by. When empty, no file was found for the slot (see found()).
    QByteArray native;
    // Once an exact spelling has been offered, the slot is locked and later offers are ignored.
    bool exact = false;
    bool found() const { return !native.isEmpty(); }
    // With two inexact offers, the name that compares lower wins; QString compares by UTF-16 code
    // unit, so "B.dat" beats "a.dat". An exact offer replaces either one and then locks the slot.
    void offer(const FolderEntry &e, bool exactSpelling)
    {
        if (exact)
            return;
        if (name.isEmpty() || exactSpelling || e.name < name) {
            name = e.name;
            native = e.native;
            exact = exactSpelling;
        }
    }
};

// The index of one pupil folder: the file chosen for each slot in its records and data
// sub-folders. A folder that cannot be opened leaves everything unfound but still keeps its
// position in the list.
struct SourceIndex
{
    QString folder;
    FolderHandle kaitou, data; // open while the pupil is read
    FileSlot counter, status;
    FileSlot reset;                                     // the folder of records set aside by resets
    // The (box, number) key keeps each box's numbers contiguous and in order, which readAnswers
    // walks with lower_bound.
    std::map<std::pair<int, qint64>, FileSlot> records; // (box, number)
    // Indexed by the question number taken from the practice record's name.
    std::array<FileSlot, kPracticeCount> practice;
};

// A file of one of the pupil's folders.
struct FileRef
{
    // These point into a SourceIndex, so they stay valid only while the QList<SourceIndex> is not
    // reallocated.
    const FolderHandle *dir = nullptr;
    const FileSlot *slot = nullptr;
    bool found() const { return dir && slot && slot->found(); }
    QString path() const { return found() ? dir->pathOf(slot->name) : QString(); }
};

// A number as the programs write it (digits, no sign, no leading zero, at
// most 18 digits); -1 for anything else.
qint64 plainNumber(QStringView digits)
{
    // "0" gives 0, while "07", "", "1a" and any 19-digit string give -1. The 18-digit limit keeps
    // the value below the qint64 maximum.
    if (digits.isEmpty() || digits.size() > 18 || (digits.size() > 1 && digits[0] == u'0'))
        return -1;
    qint64 v = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// `prefix` + digits + `tail` + ".dat" regardless of letter case, e.g. a record
// "Yk361_1_<box>_<n>.dat": the part between `prefix` and ".dat".
QStringView middleOf(QStringView name, QLatin1String prefix)
{
    static const QLatin1String kDat(".dat");
    // The name must be longer than the prefix plus ".dat", so the middle has at least one
    // character. Otherwise an empty view is returned, and plainNumber and parseRecordName reject
    // it.
    if (name.size() <= prefix.size() + kDat.size() ||
        !name.startsWith(prefix, Qt::CaseInsensitive) || !name.endsWith(kDat, Qt::CaseInsensitive))
        return {};
    // With prefix "P_", the name "p_3_12.DAT" gives "3_12".
    return name.mid(prefix.size(), name.size() - prefix.size() - kDat.size());
}

// "Yk361_1_<box>_<n>.dat" in any letter case -> box, n; false for other names.
bool parseRecordName(QStringView name, QLatin1String prefix, int *box, qint64 *n)
{
    const QStringView mid = middleOf(name, prefix);
    const qsizetype us = mid.indexOf(u'_');
    // Rejects a middle with no underscore (-1) and one that starts with an underscore (empty box
    // number).
    if (us <= 0)
        return false;
    // The box comes before the first underscore and the number after it. A second underscore ends
    // up in the number part, which plainNumber rejects. "3_12" gives box 3 and number 12.
    const qint64 b = plainNumber(mid.left(us));
    const qint64 num = plainNumber(mid.mid(us + 1));
    // A box equal to kPageBoxes and a number of 0 pass here; indexRecordFolder drops them against
    // boxCount and n < 1.
    if (b < 0 || b > kPageBoxes || num < 0)
        return false;
    *box = int(b);
    *n = num;
    return true;
}

// The spelling the programs write: the same letters as `prefix` and ".dat".
bool exactSpelling(QStringView name, QLatin1String prefix)
{
    // The check is case-sensitive on the prefix and the extension only; the digits between them
    // have no letter case.
    return name.startsWith(prefix) && name.endsWith(QLatin1String(".dat"));
}

// Opens and lists a sub-folder of a pupil's folder; a failure is a problem.
FolderHandle openListed(const FolderHandle &parent, const FolderEntry *entry,
                        QList<FolderEntry> *files, QList<Problem> &problems)
{
    // A sub-folder that is not there is not a problem: the handle stays closed and nothing is
    // indexed.
    if (!entry)
        return {};
    FolderStatus status = FolderStatus::Missing;
    FolderHandle h = parent.child(*entry, &status);
    if (h.isOpen() && listFolder(h, files))
        return h;
    // A link is reported apart from a folder that could not be opened or listed.
    problems.append({parent.pathOf(entry->name),
                     status == FolderStatus::Link ? linkProblem() : unreadableFolderProblem()});
    return {};
}

// Sorts the records sub-folder's entries into the reset slot, the numbered records, the counter
// and the practice records. Entries of any other name are ignored.
void indexRecordFolder(SourceIndex &ix, const QList<FolderEntry> &files, int page, int boxCount,
                       QList<Problem> &problems)
{
    const QString counterName = answerCounterFileName();
    const QByteArray recordPrefix =
            answerRecordPrefix(kProblemChapter, page).toLatin1(); // "Yk361_1_"
    const QByteArray practicePrefix =
            answerRecordPrefix(kTutorialChapter, kPracticePage).toLatin1();
    const QLatin1String records(recordPrefix), practice(practicePrefix);
    const QString resetName = resetFolderName();
    for (const FolderEntry &f : files) {
        // An entry other than a plain file under the reset folder's name (any case) is never taken
        // as a record: a folder fills the reset slot, a link becomes a problem, and anything else
        // is skipped.
        if (f.kind != EntryKind::File && f.name.compare(resetName, Qt::CaseInsensitive) == 0) {
            if (f.isFolder())
                ix.reset.offer(f, f.name == resetName);
            else if (f.kind == EntryKind::Link)
                problems.append({ix.kaitou.pathOf(f.name), linkProblem()});
            continue;
        }
        if (f.isFolder())
            continue;
        // links and other kinds are offered too: reading them says what they are
        int box = 0;
        qint64 n = 0;
        if (parseRecordName(f.name, records, &box, &n)) {
            // Records for boxes the content lacks, and record number 0, are ignored without a
            // problem.
            if (box >= boxCount || n < 1)
                continue;
            // operator[] creates the slot the first time a number is seen.
            ix.records[{box, n}].offer(f, exactSpelling(f.name, records));
        } else if (f.name.compare(counterName, Qt::CaseInsensitive) == 0) {
            ix.counter.offer(f, f.name == counterName);
        } else {
            // A practice name's middle must be a plain number below kPracticeCount: a middle of
            // "2" fills practice slot 2.
            const qint64 q = plainNumber(middleOf(f.name, practice));
            if (q >= 0 && q < kPracticeCount)
                ix.practice[size_t(q)].offer(f, exactSpelling(f.name, practice));
        }
    }
}

// Builds the index for one source. Open-failure problems are appended; the returned index is
// usable even when nothing opened.
SourceIndex indexSource(const PupilSource &src, int page, int boxCount, QList<Problem> &problems)
{
    SourceIndex ix;
    ix.folder = src.folder;
    FolderStatus status = FolderStatus::Missing;
    const FolderHandle folder = openSource(src, &status);
    if (!folder.isOpen()) {
        problems.append({src.folder,
                         status == FolderStatus::Link ? linkProblem() : unreadableFolderProblem()});
        return ix;
    }
    QList<FolderEntry> files;
    ix.kaitou = openListed(folder, findEntry(src.entries, kKaitou, EntryKind::Folder), &files,
                           problems);
    if (ix.kaitou.isOpen())
        indexRecordFolder(ix, files, page, boxCount, problems);
    ix.data =
            openListed(folder, findEntry(src.entries, kData, EntryKind::Folder), &files, problems);
    if (ix.data.isOpen()) {
        // Only the page's status file is taken, matched in any letter case, with the exact
        // spelling preferred.
        const QString canon = boxStatusFileName(page);
        for (const FolderEntry &f : files)
            if (!f.isFolder() && f.name.compare(canon, Qt::CaseInsensitive) == 0)
                ix.status.offer(f, f.name == canon);
    }
    return ix;
}

// The newest of several candidate files (by modification time; on a tie the
// one found first); -1 when none is found.
int newestOf(const QList<FileRef> &files)
{
    // A single candidate is taken without asking for its modification time.
    if (files.size() == 1)
        return files[0].found() ? 0 : -1;
    int best = -1;
    qint64 bestTime = 0;
    for (int i = 0; i < files.size(); ++i) {
        if (!files[i].found())
            continue;
        const qint64 t = modifiedAt(*files[i].dir, files[i].slot->native);
        // Because the comparison is strict, the earlier folder wins a tie: times 5, 9, 9 give
        // index 1. The first found entry is taken whatever its time.
        if (best < 0 || t > bestTime) {
            best = i;
            bestTime = t;
        }
    }
    return best;
}

// Reads a file for the class; a failure becomes a problem. True when bytes
// were read.
bool readForClass(const FileRef &file, QByteArray *bytes, qint64 *modified,
                  QList<Problem> &problems)
{
    // Each status other than Ok maps to exactly one problem carrying the file's path.
    const ReadStatus status =
            readFileAt(*file.dir, file.slot->native, bytes, kMaxFileBytes, modified);
    switch (status) {
    case ReadStatus::Ok:
        return true;
    case ReadStatus::Missing:
        problems.append({file.path(), kVanished});
        return false;
    case ReadStatus::Unreadable:
        problems.append({file.path(), kUnreadable});
        return false;
    case ReadStatus::TooLarge:
        problems.append({file.path(), kTooLarge});
        return false;
    case ReadStatus::Link:
        problems.append({file.path(), linkProblem()});
        return false;
    case ReadStatus::NotRegular:
        problems.append({file.path(), notRegularProblem()});
        return false;
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

std::vector<int> parseCounter(const QByteArray &bytes, int page, int boxCount)
{
    // Starts all zero, so values the parse does not fill stay 0.
    PageBoxNumbers all{};
    parseAnswerCounter(bytes, all);
    // One value per box. Boxes at or beyond kPageBoxes, and every box of a page outside
    // 0..kGradingPages-1, get 0. For example, page 1 with boxCount 3 gives all[1][0..2].
    std::vector<int> numbers(size_t(std::max(boxCount, 0)), 0);
    for (int b = 0; b < boxCount && b < kPageBoxes; ++b)
        numbers[size_t(b)] = page >= 0 && page < kGradingPages ? all[page][b] : 0;
    return numbers;
}

// A single reader serves every pupil, so the judge cache and the scratch status carry over from
// one pupil to the next; read() takes one pupil's sources at a time.
class PupilReader
{
public:
    PupilReader(const MarkbookContent &content, QList<Problem> &problems)
        : m_content(content), m_problems(problems), m_scratch(std::make_unique<GradingState>())
    { }

    PupilRow read(const QString &pupil, const QList<const PupilSource *> &sources);

private:
    void readCounter(PupilRow &row, const QList<SourceIndex> &ix);
    void readStatus(PupilRow &row, const QList<SourceIndex> &ix);
    void readAnswers(PupilRow &row, const QList<SourceIndex> &ix, bool counterFound);
    void readPractice(PupilRow &row, const QList<SourceIndex> &ix);
    // What a record says, judged for box or question `slot`.
    struct Judged
    {
        // From recordFault; empty when the record passes its checks.
        QString fault;
        QList<AnswerCell> cells;
        QString linear;
        bool correct = false;
        bool sameValue = false; // refused, but equal in value to an accepted answer
    };
    // The returned reference points into m_judged and holds only until the next judge call, which
    // may insert or clear.
    const Judged &judge(const QByteArray &bytes, CellLineForm form, int slot);
    QList<AnswerCell> readRecord(const FileRef &file, CellLineForm form, int slot,
                                 AnswerEntry &entry, qint64 *modifiedMs);

    const MarkbookContent &m_content;
    // Records of equal bytes are equal answers (a class writes the same
    // answers many times): each is read and judged once, up to a bound.
    static constexpr qsizetype kMaxJudged = 4096;
    // Keyed by form*1000 + slot together with the bytes, so the same bytes in another box or form
    // are judged apart. For example, form value 1 and slot 7 give 1007.
    QHash<std::pair<int, QByteArray>, Judged> m_judged;
    QList<Problem> &m_problems;
    // Used only to parse status files. The page's entries are cleared before each parse.
    std::unique_ptr<GradingState> m_scratch;
    // The position in the pupil's folder list of the counter file chosen, or -1 when no folder has
    // one; readCounter sets it on every read.
    int m_counterSource = -1;
};

const PupilReader::Judged &PupilReader::judge(const QByteArray &bytes, CellLineForm form, int slot)
{
    const std::pair<int, QByteArray> key{int(form) * 1000 + slot, bytes};
    auto it = m_judged.constFind(key);
    if (it != m_judged.constEnd())
        return *it;
    // When the cache is full, it is dropped whole rather than trimmed, which bounds its memory.
    if (m_judged.size() >= kMaxJudged)
        m_judged.clear();
    Judged j;
    j.fault = recordFault(bytes, form);
    j.cells = readRecordCells(bytes);
    j.linear = linearText(j.cells);
    const std::span<const AnswerCell> cells(j.cells.constData(), size_t(j.cells.size()));
    // An empty record is never correct, and sameValue stays false.
    if (j.cells.isEmpty())
        j.correct = false;
    else if (form == CellLineForm::WithoutRoot) // the tutorial practice
        j.correct = m_content.practiceLoaded &&
                    checkPracticeAnswer(m_content.practice->questions[size_t(slot)], cells);
    else {
        j.correct = checkAnswer(*m_content.grading, m_content.page, slot, cells);
        // sameValue is worked out only for answers that checkAnswer refused.
        j.sameValue =
                !j.correct && sameValueAsAccepted(*m_content.grading, m_content.page, slot, cells);
    }
    return *m_judged.insert(key, std::move(j));
}

QList<AnswerCell> PupilReader::readRecord(const FileRef &file, CellLineForm form, int slot,
                                          AnswerEntry &entry, qint64 *modifiedMs)
{
    QByteArray bytes;
    // On a read failure the problem is already recorded, entry stays not readable, and no cells
    // are returned.
    if (!readForClass(file, &bytes, modifiedMs, m_problems))
        return {};
    entry.readable = true;
    const Judged &j = judge(bytes, form, slot);
    // A faulty record is still parsed and judged; its fault is reported alongside.
    if (!j.fault.isEmpty())
        m_problems.append({file.path(), j.fault});
    entry.faulty = !j.fault.isEmpty();
    // The count is clamped to kAnswerMaxLength so that it fits the quint8 field.
    entry.cells = quint8(std::min<qsizetype>(j.cells.size(), kAnswerMaxLength));
    entry.linear = j.linear;
    entry.correct = j.correct;
    entry.sameValue = j.sameValue;
    return j.cells;
}

void PupilReader::readCounter(PupilRow &row, const QList<SourceIndex> &ix)
{
    // One candidate per folder, in folder order, so the index newestOf returns is the folder's
    // position.
    QList<FileRef> files;
    for (const SourceIndex &s : ix)
        files.append({&s.kaitou, &s.counter});
    m_counterSource = newestOf(files);
    // With no counter in any folder, attempts keep their initial values and readAnswers is told
    // that no counter was found.
    if (m_counterSource < 0)
        return;
    const FileRef &file = files[m_counterSource];
    QByteArray bytes;
    qint64 modified = 0;
    if (!readForClass(file, &bytes, &modified, m_problems))
        return;
    // A faulty counter is still parsed, and whatever numbers it yields are used.
    const QString fault = counterFault(bytes);
    if (!fault.isEmpty())
        m_problems.append({file.path(), fault});
    const std::vector<int> numbers = parseCounter(bytes, m_content.page, m_content.boxCount);
    for (int b = 0; b < m_content.boxCount; ++b)
        row.boxes[size_t(b)].attempts = numbers[size_t(b)];
    // The row names the folder whose counter file it shows.
    row.folder = ix[m_counterSource].folder;
}

void PupilReader::readStatus(PupilRow &row, const QList<SourceIndex> &ix)
{
    QList<FileRef> files;
    for (const SourceIndex &s : ix)
        files.append({&s.data, &s.status});
    const int chosen = newestOf(files);
    if (chosen < 0)
        return;
    QByteArray bytes;
    qint64 modified = 0;
    if (!readForClass(files[chosen], &bytes, &modified, m_problems))
        return;
    const QString fault = statusFault(bytes);
    if (!fault.isEmpty())
        m_problems.append({files[chosen].path(), fault});
    // Clearing this page's entries first keeps the previous pupil's status out of this one.
    auto &page = m_scratch->boxStatus[m_content.page];
    page.fill(BoxStatus{});
    parseBoxStatusFile(*m_scratch, m_content.page, bytes);
    for (int b = 0; b < m_content.boxCount && b < kPageBoxes; ++b)
        row.boxes[size_t(b)].correctOnce = page[size_t(b)].correctOnce;
    // The status file's folder names the row only when no counter was read.
    if (row.folder.isEmpty())
        row.folder = ix[chosen].folder;
}

void PupilReader::readAnswers(PupilRow &row, const QList<SourceIndex> &ix, bool counterFound)
{
    for (int b = 0; b < m_content.boxCount; ++b) {
        BoxResult &box = row.boxes[size_t(b)];
        // numbers 1..attempts found in any of the folders
        std::map<qint64, QList<FileRef>> found;
        int beyond = 0;
        for (int s = 0; s < ix.size(); ++s) {
            // Starts at box b's number 1; the loop ends where the keys move on to the next box.
            auto it = ix[s].records.lower_bound({b, 1});
            for (; it != ix[s].records.end() && it->first.first == b; ++it) {
                // Numbers above the counter are counted but not read. With attempts 3 and records
                // 1, 2, 4 and 5, beyond ends at 2.
                if (it->first.second > box.attempts) {
                    ++beyond;
                    continue;
                }
                QList<FileRef> &files = found[it->first.second];
                // Padding makes files[s] match folder s. The padded entries have null pointers, so
                // found() is false for them.
                files.resize(ix.size());
                files[s] = {&ix[s].kaitou, &it->second};
            }
        }
        // Records above the counter are reported only when no folder has a counter file; with a
        // counter they pass without a word.
        if (!counterFound && beyond > 0) {
            m_problems.append(
                    {row.folder,
                     QStringLiteral(
                             "答の番号のファイル %1 がありません（問 %2 の記録 %3 件は数えません）")
                             .arg(answerCounterFileName())
                             .arg(b + 1)
                             .arg(beyond)});
        }
        box.answers.reserve(found.size());
        for (auto &[number, files] : found) {
            // Each number here has at least one copy found, so the index chosen is never -1.
            const int chosen = newestOf(files); // the index of the pupil's folder
            AnswerEntry entry;
            entry.number = qint32(number);
            entry.folder = quint32(chosen);
            // A copy with a non-exact name keeps that name so that recordPath can rebuild its
            // path.
            if (!files[chosen].slot->exact)
                box.otherNames.push_back({entry.number, files[chosen].slot->name});
            QList<AnswerCell> cells =
                    readRecord(files[chosen], CellLineForm::WithRoot, b, entry, &entry.modifiedMs);
            // Only the record numbered exactly attempts supplies lastCells.
            if (number == box.attempts)
                box.lastCells = cells;
            box.answers.push_back(std::move(entry));
        }
        // With attempts 8 and numbers 1, 2 and 5 found, count is 5 and the message lists "3, 4, 6,
        // 7, 8". With attempts 9, count is 6, the list is the same, and " ほか" is added.
        if (qsizetype(found.size()) < box.attempts) {
            QStringList missing;
            for (qint64 n = 1; n <= box.attempts && missing.size() < kMissingNumbersShown; ++n)
                if (!found.count(n))
                    missing.append(QString::number(n));
            const qint64 count = box.attempts - qint64(found.size());
            m_problems.append(
                    {row.folder,
                     QStringLiteral("問 %1 の答の記録がありません（%2 件: 番号 %3%4）")
                             .arg(b + 1)
                             .arg(count)
                             .arg(missing.join(QStringLiteral(", ")))
                             .arg(count > missing.size() ? QStringLiteral(" ほか") : QString())});
        }
    }
}

void PupilReader::readPractice(PupilRow &row, const QList<SourceIndex> &ix)
{
    for (int q = 0; q < kPracticeCount; ++q) {
        QList<FileRef> files;
        for (const SourceIndex &s : ix)
            files.append({&s.kaitou, &s.practice[size_t(q)]});
        const int chosen = newestOf(files);
        if (chosen < 0)
            continue;
        PracticeEntry &p = row.practice[size_t(q)];
        AnswerEntry entry;
        p.cells = readRecord(files[chosen], CellLineForm::WithoutRoot, q, entry, &p.modifiedMs);
        // present means the bytes were read, even if the record is faulty.
        p.present = entry.readable;
        p.linear = entry.linear;
        p.correct = entry.correct;
    }
}

// The order matters. The counter comes before the answers because it bounds them, the status comes
// before the folder fallback, and the answers come before the earlier rounds, which are written
// into the same boxes.
PupilRow PupilReader::read(const QString &pupil, const QList<const PupilSource *> &sources)
{
    PupilRow row;
    row.pupil = pupil;
    row.boxes.resize(size_t(m_content.boxCount));
    QList<SourceIndex> ix;
    ix.reserve(sources.size()); // FileRefs point into it
    for (const PupilSource *s : sources) {
        row.folders.append(s->folder);
        ix.append(indexSource(*s, m_content.page, m_content.boxCount, m_problems));
        const SourceIndex &added = ix.last();
        row.recordFolders.append(added.kaitou.isOpen() ? added.kaitou.path() : QString());
        // A reset folder lies inside the records folder, so its path is built from there.
        row.resetFolders.append(added.reset.found() ? added.kaitou.pathOf(added.reset.name)
                                                    : QString());
    }
    readCounter(row, ix);
    const bool counterFound = m_counterSource >= 0;
    readStatus(row, ix);
    if (row.folder.isEmpty())
        row.folder = row.folders.value(0);
    readAnswers(row, ix, counterFound);
    // Earlier rounds are read only when at least one folder has a reset folder.
    if (std::any_of(row.resetFolders.cbegin(), row.resetFolders.cend(),
                    [](const QString &f) { return !f.isEmpty(); }))
        readEarlierRounds(row.resetFolders, m_content, row.boxes, m_problems);
    readPractice(row, ix);
    return row;
}

} // namespace

// ---- faults ----------------------------------------------------------------

QString recordFault(const QByteArray &bytes, CellLineForm form)
{
    QString text;
    const QString fault = textFault(bytes, &text);
    if (!fault.isEmpty())
        return fault;
    // Splits at most one line more than allowed, which is enough to tell that there are too many
    // without splitting the whole text.
    const QStringList lines = textLines(text, kAnswerMaxLength + 1);
    if (lines.size() > kAnswerMaxLength)
        return kTooManyCells;
    for (int i = 0; i < lines.size(); ++i)
        if (!cellLineValid(lines[i], form))
            return lineFault(i + 1);
    return QString();
}

QString statusFault(const QByteArray &bytes)
{
    QString text;
    const QString fault = textFault(bytes, &text);
    if (!fault.isEmpty())
        return fault;
    const QStringList lines = textLines(text, kPageBoxes + 1);
    if (lines.size() > kPageBoxes)
        return kTooManyLines;
    for (int i = 0; i < lines.size(); ++i) {
        if (!statusLineValid(lines[i]))
            return lineFault(i + 1);
    }
    return QString();
}

QString counterFault(const QByteArray &bytes)
{
    QString text;
    const QString fault = textFault(bytes, &text);
    if (!fault.isEmpty())
        return fault;
    // Lines past kMaxCounterValues are not split, so they are never checked.
    const QStringList lines = textLines(text, kMaxCounterValues);
    for (int i = 0; i < lines.size(); ++i) {
        InputReader in(lines[i]);
        // Each line must hold exactly three numbers as InputReader reads them, with nothing after
        // them: two numbers or four numbers give a line fault.
        for (int v = 0; v < 3; ++v) {
            bool number = false;
            if (in.atEnd())
                return lineFault(i + 1);
            in.readNumber(&number);
            if (!number)
                return lineFault(i + 1);
        }
        if (!in.atEnd())
            return lineFault(i + 1);
    }
    return QString();
}

QList<AnswerCell> readRecordCells(const QByteArray &bytes)
{
    std::array<AnswerCell, kAnswerMaxLength> cells;
    // parseAnswerRecord returns how many cells it filled, and only those first k cells are copied
    // out.
    const int k = parseAnswerRecord(bytes, cells);
    return QList<AnswerCell>(cells.begin(), cells.begin() + k);
}

// ---- the files of the answers -------------------------------------------------

namespace {

QString nameOf(const OtherNames &others, int page, int box, qint32 number)
{
    // A record found under another spelling is named as it was found; otherwise the standard name
    // is rebuilt.
    for (const OtherName &o : others)
        if (o.number == number)
            return o.name;
    return answerRecordFileName(page, box, number);
}

QString joined(const QString &dir, const QString &name)
{
    // An empty folder gives an empty path, so a records folder that could not be opened yields "".
    if (dir.isEmpty())
        return QString();
    // Adds a slash only when dir does not already end in one.
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

} // namespace

QString recordPath(const PupilRow &row, int page, int box, const AnswerEntry &answer)
{
    if (box < 0 || size_t(box) >= row.boxes.size())
        return QString();
    // value() gives "" for a folder index outside the row, and joined then returns "".
    return joined(row.recordFolders.value(qsizetype(answer.folder)),
                  nameOf(row.boxes[size_t(box)].otherNames, page, box, answer.number));
}

QString recordPath(const PupilRow &row, const EarlierRound &round, int page, int box,
                   const AnswerEntry &answer)
{
    // The path is the reset folder, then the round's sub-folder, then the record name.
    const QString resets = row.resetFolders.value(qsizetype(answer.folder));
    return resets.isEmpty() ? QString()
                            : joined(joined(resets, round.name),
                                     nameOf(round.otherNames, page, box, answer.number));
}

// ---- the class ---------------------------------------------------------------

int PupilRow::practicePresent() const
{
    return int(std::count_if(practice.begin(), practice.end(),
                             [](const PracticeEntry &p) { return p.present; }));
}

int PupilRow::practiceCorrect() const
{
    return int(std::count_if(practice.begin(), practice.end(),
                             [](const PracticeEntry &p) { return p.correct; }));
}

void readPupils(const FolderScan &scan, const MarkbookContent &content, const PupilSink &each,
                QList<Problem> *problems, const ReadProgress &progress,
                const std::atomic_bool *cancel)
{
    // Problems from loading the content and from scanning come before any pupil's problems.
    problems->append(content.problems);
    for (const QString &m : scan.missing)
        problems->append({m, QStringLiteral("フォルダがありません")});
    problems->append(scan.problems);

    // one pupil, however many folders hold them
    QList<std::pair<QString, QByteArray>> order; // shown name, stored name
    QHash<QByteArray, QList<const PupilSource *>> byPupil;
    for (const PupilSource &s : scan.sources) {
        auto it = byPupil.find(s.pupilKey);
        if (it == byPupil.end()) {
            order.append({s.pupil, s.pupilKey});
            byPupil.insert(s.pupilKey, {&s});
        } else {
            it->append(&s);
        }
    }
    // stable_sort keeps the scan order among names that compare equal.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return pupilBefore(a.first, b.first); });

    const int total = int(order.size());
    if (progress)
        progress(0, total);
    // One reader shares its judge cache across the whole class.
    PupilReader reader(content, *problems);
    for (int i = 0; i < total; ++i) {
        // Cancellation is checked before each pupil; rows already handed to `each` stay handed
        // over.
        if (cancel && cancel->load())
            break;
        // The sources are pointers into scan.sources, so scan must outlive this loop.
        each(reader.read(order[i].first, byPupil.value(order[i].second)));
        if (progress)
            progress(i + 1, total);
    }
}

ClassData readClass(const FolderScan &scan, const MarkbookContent &content,
                    const ReadProgress &progress, const std::atomic_bool *cancel)
{
    ClassData data;
    data.page = content.page;
    data.boxCount = content.boxCount;
    data.boxCaptions = content.boxCaptions;
    // The number of sources is an upper bound on the number of pupils, because several sources may
    // be one pupil.
    data.pupils.reserve(size_t(scan.sources.size()));
    readPupils(
            scan, content, [&data](PupilRow &&row) { data.pupils.push_back(std::move(row)); },
            &data.problems, progress, cancel);
    return data;
}

ClassData readClass(const QStringList &folders, const MarkbookContent &content,
                    const ReadProgress &progress, const std::atomic_bool *cancel)
{
    return readClass(scanFolders(folders), content, progress, cancel);
}

// ---- order -------------------------------------------------------------------

bool pupilBefore(const QString &a, const QString &b)
{
    // All-digit names come first and are ordered by number. With the same number, plain text order
    // decides, so "9" comes before "10" and "07" before "7".
    const bool na = allDigits(a), nb = allDigits(b);
    if (na != nb)
        return na;
    if (na) {
        auto strip = [](const QString &s) {
            qsizetype i = 0;
            // Strips leading zeros but keeps the last character, so "000" becomes "0".
            while (i + 1 < s.size() && s.at(i) == QLatin1Char('0'))
                ++i;
            return s.mid(i);
        };
        const QString sa = strip(a), sb = strip(b);
        if (sa.size() != sb.size())
            return sa.size() < sb.size();
        if (sa != sb)
            return sa < sb;
    }
    return a < b;
}

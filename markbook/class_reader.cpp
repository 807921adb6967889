#include "markbook/class_reader.h"

#include "grading/checking.h"
#include "grading/answer_counter.h"
#include "grading/line_formats.h"
#include "grading/records.h"
#include "grading/tables.h"
#include "markbook/earlier_rounds.h"
#include "markbook/linear_text.h"
#include "platform/textfile.h"
#include "tutorial/practice.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace {

constexpr qint64 kMaxFileBytes = 1024 * 1024; // records, statuses and counters are tiny
constexpr int kMaxCounterValues = kGradingPages * kPageBoxes * 8 * 3;
constexpr int kMissingNumbersShown = 5;

const QString kKaitou = QStringLiteral("kaitou");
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

QString joined(const QString &dir, const QString &name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// Shared first checks: code page 932 text, complete last line.
QString textFault(const QByteArray &bytes, QString *text)
{
    if (bytes.contains('\0'))
        return kGarbled;
    *text = fromCp932(bytes);
    if (text->contains(QChar(QChar::ReplacementCharacter)))
        return kGarbled;
    if (!text->isEmpty() && !text->endsWith(QLatin1Char('\n')) &&
        !text->endsWith(QLatin1Char('\r')))
        return kTruncated;
    return QString();
}

// ---- per pupil folder ------------------------------------------------------

struct FoundFile
{
    QString path;
    int source = 0; // index into the pupil's sources
};

// A name offered for a slot: the exact spelling wins, else the first in
// sorted order (as every look-up of the programs does).
void offer(QString &slotName, QString &slotPath, const QString &name, const QString &canonical,
           const QString &path)
{
    if (slotName == canonical)
        return;
    if (slotName.isEmpty() || name == canonical || name < slotName) {
        slotName = name;
        slotPath = path;
    }
}

struct SourceIndex
{
    QString folder;
    QString counter, counterName;
    QString status, statusName;
    QString reset, resetName; // records set aside by resets
    // (box, number) -> path and the name it was found under
    std::map<std::pair<int, qint64>, std::pair<QString, QString>> records;
    std::array<std::pair<QString, QString>, kPracticeCount> practice; // path, name
};

// "yk361_1_<box>_<n>.dat" (lower case) -> box, n; false for other names.
bool parseRecordName(const QString &lower, const QString &prefix, int *box, qint64 *n)
{
    if (!lower.startsWith(prefix) || !lower.endsWith(QLatin1String(".dat")))
        return false;
    const QString mid = lower.mid(prefix.size(), lower.size() - prefix.size() - 4);
    const qsizetype us = mid.indexOf(QLatin1Char('_'));
    if (us <= 0)
        return false;
    bool okB = false, okN = false;
    const int b = mid.left(us).toInt(&okB);
    const qint64 num = mid.mid(us + 1).toLongLong(&okN);
    // only the spelling the programs write: no signs, no leading zeros
    if (!okB || !okN || QString::number(b) != mid.left(us) ||
        QString::number(num) != mid.mid(us + 1))
        return false;
    *box = b;
    *n = num;
    return true;
}

SourceIndex indexSource(const PupilSource &src, int boxCount, QList<Problem> &problems)
{
    SourceIndex ix;
    ix.folder = src.folder;
    const QString kaitouName = pickEntry(src.entries, kKaitou, true);
    if (!kaitouName.isEmpty()) {
        const QString kaitou = joined(src.folder, kaitouName);
        QList<FolderEntry> files;
        if (!listFolderOnce(kaitou, &files)) {
            problems.append({kaitou, QStringLiteral("フォルダを読めません")});
        } else {
            const QString counterCanon = answerCounterFileName();
            const QString recordPrefix =
                    QStringLiteral("yk%1_%2_").arg(QLatin1String(kChapterCode)).arg(kMarkbookPage);
            const QString practicePrefix = QStringLiteral("yk00_%1_").arg(kPracticePage);
            const QString resetCanon = resetFolderName();
            for (const FolderEntry &f : files) {
                if (f.isFolder) {
                    if (f.name.compare(resetCanon, Qt::CaseInsensitive) == 0)
                        offer(ix.resetName, ix.reset, f.name, resetCanon, joined(kaitou, f.name));
                    continue;
                }
                const QString lower = f.name.toLower();
                const QString path = joined(kaitou, f.name);
                int box = 0;
                qint64 n = 0;
                if (lower == counterCanon.toLower()) {
                    offer(ix.counterName, ix.counter, f.name, counterCanon, path);
                } else if (parseRecordName(lower, recordPrefix, &box, &n)) {
                    if (box < 0 || box >= boxCount || n < 1)
                        continue;
                    auto &slot = ix.records[{box, n}];
                    offer(slot.second, slot.first, f.name,
                          answerRecordFileName(kMarkbookPage, box, int(n)), path);
                } else if (lower.startsWith(practicePrefix) &&
                           lower.endsWith(QLatin1String(".dat"))) {
                    const QString q = lower.mid(practicePrefix.size(),
                                                lower.size() - practicePrefix.size() - 4);
                    bool ok = false;
                    const int qi = q.toInt(&ok);
                    if (ok && QString::number(qi) == q && qi >= 0 && qi < kPracticeCount) {
                        auto &slot = ix.practice[size_t(qi)];
                        offer(slot.second, slot.first, f.name, practiceRecordFileName(qi), path);
                    }
                }
            }
        }
    }
    const QString dataName = pickEntry(src.entries, kData, true);
    if (!dataName.isEmpty()) {
        const QString data = joined(src.folder, dataName);
        QList<FolderEntry> files;
        if (!listFolderOnce(data, &files)) {
            problems.append({data, QStringLiteral("フォルダを読めません")});
        } else {
            const QString canon = boxStatusFileName(kMarkbookPage);
            for (const FolderEntry &f : files)
                if (!f.isFolder && f.name.compare(canon, Qt::CaseInsensitive) == 0)
                    offer(ix.statusName, ix.status, f.name, canon, joined(data, f.name));
        }
    }
    return ix;
}

// The newest of several candidate files (by modification time; on a tie the
// one found first).
int newestOf(const QList<QString> &paths)
{
    int best = -1;
    qint64 bestTime = 0;
    for (int i = 0; i < paths.size(); ++i) {
        if (paths[i].isEmpty())
            continue;
        const qint64 t = fileModifiedMs(paths[i]);
        if (best < 0 || t > bestTime) {
            best = i;
            bestTime = t;
        }
    }
    return best;
}

// Reads a file for the class; a failure becomes a problem. True when bytes
// were read.
bool readForClass(const QString &path, QByteArray *bytes, qint64 *modified,
                  QList<Problem> &problems)
{
    switch (readFileOnce(path, bytes, kMaxFileBytes, modified)) {
    case ReadStatus::Ok:
        return true;
    case ReadStatus::Missing:
        problems.append({path, kVanished});
        return false;
    case ReadStatus::Unreadable:
        problems.append({path, kUnreadable});
        return false;
    case ReadStatus::TooLarge:
        problems.append({path, kTooLarge});
        return false;
    }
    return false;
}

std::vector<int> parseCounter(const QByteArray &bytes, int boxCount)
{
    PageBoxNumbers all{};
    parseAnswerCounter(bytes, all);
    std::vector<int> numbers(size_t(std::max(boxCount, 0)), 0);
    for (int b = 0; b < boxCount && b < kPageBoxes; ++b)
        numbers[size_t(b)] = all[kMarkbookPage][b];
    return numbers;
}

class PupilReader
{
public:
    PupilReader(const MarkbookContent &content, QList<Problem> &problems)
        : content_(content), problems_(problems), scratch_(std::make_unique<GradingState>())
    { }

    PupilRow read(const QString &pupil, const QList<const PupilSource *> &sources);

private:
    void readCounter(PupilRow &row, const QList<SourceIndex> &ix);
    void readStatus(PupilRow &row, const QList<SourceIndex> &ix);
    void readAnswers(PupilRow &row, const QList<SourceIndex> &ix, bool counterFound);
    void readPractice(PupilRow &row, const QList<SourceIndex> &ix);
    QList<AnswerCell> readRecord(const QString &path, CellLineForm form, AnswerEntry &entry);

    const MarkbookContent &content_;
    QList<Problem> &problems_;
    std::unique_ptr<GradingState> scratch_;
    int counterSource_ = -1;
};

QList<AnswerCell> PupilReader::readRecord(const QString &path, CellLineForm form,
                                          AnswerEntry &entry)
{
    entry.path = path;
    QByteArray bytes;
    if (!readForClass(path, &bytes, &entry.modifiedMs, problems_))
        return {};
    entry.readable = true;
    const QString fault = recordFault(bytes, form);
    if (!fault.isEmpty())
        problems_.append({path, fault});
    entry.faulty = !fault.isEmpty();
    QList<AnswerCell> cells = readRecordCells(bytes);
    entry.cells = int(cells.size());
    entry.linear = linearText(cells);
    return cells;
}

void PupilReader::readCounter(PupilRow &row, const QList<SourceIndex> &ix)
{
    QList<QString> paths;
    for (const SourceIndex &s : ix)
        paths.append(s.counter);
    counterSource_ = ix.size() == 1 ? (paths[0].isEmpty() ? -1 : 0) : newestOf(paths);
    if (counterSource_ < 0)
        return;
    const QString &path = paths[counterSource_];
    QByteArray bytes;
    qint64 modified = 0;
    if (!readForClass(path, &bytes, &modified, problems_))
        return;
    const QString fault = counterFault(bytes);
    if (!fault.isEmpty())
        problems_.append({path, fault});
    const std::vector<int> numbers = parseCounter(bytes, content_.boxCount);
    for (int b = 0; b < content_.boxCount; ++b)
        row.boxes[size_t(b)].attempts = numbers[size_t(b)];
    row.folder = ix[counterSource_].folder;
}

void PupilReader::readStatus(PupilRow &row, const QList<SourceIndex> &ix)
{
    QList<QString> paths;
    for (const SourceIndex &s : ix)
        paths.append(s.status);
    const int chosen = ix.size() == 1 ? (paths[0].isEmpty() ? -1 : 0) : newestOf(paths);
    if (chosen < 0)
        return;
    QByteArray bytes;
    qint64 modified = 0;
    if (!readForClass(paths[chosen], &bytes, &modified, problems_))
        return;
    const QString fault = statusFault(bytes);
    if (!fault.isEmpty())
        problems_.append({paths[chosen], fault});
    auto &page = scratch_->boxStatus[kMarkbookPage];
    page.fill(BoxStatus{});
    parseBoxStatusFile(*scratch_, kMarkbookPage, bytes);
    for (int b = 0; b < content_.boxCount && b < kPageBoxes; ++b)
        row.boxes[size_t(b)].correctOnce = page[size_t(b)].correctOnce;
    if (row.folder.isEmpty())
        row.folder = ix[chosen].folder;
}

void PupilReader::readAnswers(PupilRow &row, const QList<SourceIndex> &ix, bool counterFound)
{
    for (int b = 0; b < content_.boxCount; ++b) {
        BoxResult &box = row.boxes[size_t(b)];
        // numbers 1..attempts found in any of the folders
        std::map<qint64, QList<QString>> found;
        int beyond = 0;
        for (int s = 0; s < ix.size(); ++s) {
            auto it = ix[s].records.lower_bound({b, 1});
            for (; it != ix[s].records.end() && it->first.first == b; ++it) {
                if (it->first.second > box.attempts) {
                    ++beyond;
                    continue;
                }
                QList<QString> &paths = found[it->first.second];
                while (paths.size() < ix.size())
                    paths.append(QString());
                paths[s] = it->second.first;
            }
        }
        if (!counterFound && beyond > 0) {
            problems_.append(
                    {row.folder,
                     QStringLiteral(
                             "答の番号のファイル %1 がありません（問 %2 の記録 %3 件は数えません）")
                             .arg(answerCounterFileName())
                             .arg(b + 1)
                             .arg(beyond)});
        }
        box.answers.reserve(found.size());
        for (auto &[number, paths] : found) {
            int chosen = 0;
            if (ix.size() > 1)
                chosen = newestOf(paths);
            AnswerEntry entry;
            entry.number = int(number);
            QList<AnswerCell> cells = readRecord(paths[chosen], CellLineForm::WithRoot, entry);
            if (entry.readable && !cells.isEmpty())
                entry.correct = checkAnswer(
                        *content_.grading, kMarkbookPage, b,
                        std::span<const AnswerCell>(cells.constData(), size_t(cells.size())));
            if (number == box.attempts)
                box.lastCells = cells;
            box.answers.push_back(std::move(entry));
        }
        if (qsizetype(found.size()) < box.attempts) {
            QStringList missing;
            for (qint64 n = 1; n <= box.attempts && missing.size() < kMissingNumbersShown; ++n)
                if (!found.count(n))
                    missing.append(QString::number(n));
            const qint64 count = box.attempts - qint64(found.size());
            problems_.append(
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
        QList<QString> paths;
        for (const SourceIndex &s : ix)
            paths.append(s.practice[size_t(q)].first);
        const int chosen = ix.size() == 1 ? (paths[0].isEmpty() ? -1 : 0) : newestOf(paths);
        if (chosen < 0)
            continue;
        PracticeEntry &p = row.practice[size_t(q)];
        AnswerEntry entry;
        const QList<AnswerCell> cells = readRecord(paths[chosen], CellLineForm::WithoutRoot, entry);
        p.present = entry.readable;
        p.path = entry.path;
        p.modifiedMs = entry.modifiedMs;
        p.linear = entry.linear;
        p.cells = cells;
        if (content_.practiceLoaded && !cells.isEmpty())
            p.correct = checkPracticeAnswer(
                    content_.practice->questions[size_t(q)],
                    std::span<const AnswerCell>(cells.constData(), size_t(cells.size())));
    }
}

PupilRow PupilReader::read(const QString &pupil, const QList<const PupilSource *> &sources)
{
    PupilRow row;
    row.pupil = pupil;
    row.boxes.resize(size_t(content_.boxCount));
    QList<SourceIndex> ix;
    for (const PupilSource *s : sources) {
        row.folders.append(s->folder);
        ix.append(indexSource(*s, content_.boxCount, problems_));
    }
    readCounter(row, ix);
    const bool counterFound = counterSource_ >= 0;
    readStatus(row, ix);
    if (row.folder.isEmpty())
        row.folder = row.folders.value(0);
    readAnswers(row, ix, counterFound);
    QStringList resets;
    for (const SourceIndex &s : ix)
        if (!s.reset.isEmpty())
            resets.append(s.reset);
    if (!resets.isEmpty())
        readEarlierRounds(resets, content_, row.boxes, problems_);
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
    const QStringList lines = textLines(text, kMaxCounterValues);
    for (int i = 0; i < lines.size(); ++i) {
        InputReader in(lines[i]);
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
    const int k = parseAnswerRecord(bytes, cells);
    return QList<AnswerCell>(cells.begin(), cells.begin() + k);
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

ClassData readClass(const FolderScan &scan, const MarkbookContent &content,
                    const ReadProgress &progress, const std::atomic_bool *cancel)
{
    ClassData data;
    data.boxCount = content.boxCount;
    data.problems = content.problems;
    for (const QString &m : scan.missing)
        data.problems.append({m, QStringLiteral("フォルダがありません")});
    data.problems.append(scan.problems);

    // one pupil, however many folders hold them
    QList<QString> order;
    QHash<QString, QList<const PupilSource *>> byPupil;
    for (const PupilSource &s : scan.sources) {
        auto it = byPupil.find(s.pupil);
        if (it == byPupil.end()) {
            order.append(s.pupil);
            byPupil.insert(s.pupil, {&s});
        } else {
            it->append(&s);
        }
    }
    std::stable_sort(order.begin(), order.end(), pupilBefore);

    const int total = int(order.size());
    if (progress)
        progress(0, total);
    PupilReader reader(content, data.problems);
    data.pupils.reserve(size_t(total));
    for (int i = 0; i < total; ++i) {
        if (cancel && cancel->load())
            break;
        data.pupils.push_back(reader.read(order[i], byPupil.value(order[i])));
        if (progress)
            progress(i + 1, total);
    }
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
    auto numeric = [](const QString &s) {
        if (s.isEmpty())
            return false;
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    };
    const bool na = numeric(a), nb = numeric(b);
    if (na != nb)
        return na;
    if (na) {
        auto strip = [](const QString &s) {
            qsizetype i = 0;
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

#include "grading/answer_counter.h"

#include "grading/content_names.h"
#include "grading/records.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "core/session.h"
#include "platform/data_folders.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr qint64 kMaxCounterBytes = 1024 * 1024;
constexpr int kMaxCounterTriples = kGradingPages * kPageBoxes * 8;

qint32 highestOf(const QList<qint32> &sorted)
{
    return sorted.isEmpty() ? 0 : sorted.last();
}

// True when the pupil's folder holds a record: live, or set aside by a reset.
bool pupilHasAnswered(const QString &kaitouDir, const RecordNumbers &live)
{
    for (const auto &page : live)
        for (const QList<qint32> &box : page)
            if (!box.isEmpty())
                return true;
    const QString resets = existingFolder(kaitouDir, kResetFolder);
    if (resets.isEmpty())
        return false;
    constexpr int kMaxResetSets = 1000;
    const QStringList sets = QDir(resets).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (qsizetype i = 0; i < sets.size() && i < kMaxResetSets; ++i) {
        if (!listAnswerRecords(resets + QLatin1Char('/') + sets.at(i)).isEmpty())
            return true;
    }
    return false;
}

QString userKaitou(const SessionPaths &paths)
{
    return existingFolder(paths.userDataDir, kRecordsFolder);
}

} // namespace

QStringList listAnswerRecords(const QString &dir)
{
    if (dir.isEmpty())
        return {};
    return listMatching(dir, answerRecordPrefix(kProblemChapter) + QStringLiteral("*.dat"));
}

void addRecordNumbers(const QStringList &names, RecordNumbers &out)
{
    for (const QString &name : names) {
        int p = 0, b = 0;
        qint32 n = 0;
        if (parseAnswerRecordName(name, &p, &b, &n))
            out[p][b].append(n);
    }
    for (auto &page : out)
        for (QList<qint32> &list : page)
            std::sort(list.begin(), list.end());
}

void addRecordNumbersIn(const QString &dir, RecordNumbers &out)
{
    addRecordNumbers(listAnswerRecords(dir), out);
}

qint32 claimedNumber(const QList<qint32> &present, qint32 counted)
{
    const auto it = std::upper_bound(present.cbegin(), present.cend(), counted);
    return it == present.cbegin() ? 0 : *std::prev(it);
}

bool readAnswerCounterFile(const QString &path, PageBoxNumbers &numbers)
{
    QByteArray bytes;
    if (path.isEmpty() || !readFileBytes(path, &bytes, kMaxCounterBytes))
        return false;
    parseAnswerCounter(bytes, numbers);
    return true;
}

void parseAnswerCounter(const QByteArray &bytes, PageBoxNumbers &numbers)
{
    InputReader in(bytes);
    for (int t = 0; t < kMaxCounterTriples && !in.atEnd(); ++t) {
        const qint64 p = in.readNumber();
        if (in.atEnd())
            break;
        const qint64 b = in.readNumber();
        if (in.atEnd())
            break;
        const qint64 n = in.readNumber();
        if (p < 0 || p >= kGradingPages || b < 0 || b >= kPageBoxes)
            continue;
        numbers[p][b] = qint32(std::clamp<qint64>(n, 0, kMaxAnswerNumber));
    }
}

void resetAnswerNumbers(GradingState &state)
{
    for (int p = 0; p < kStatusPages; ++p)
        state.answerNumber[p].fill(0);
}

void readAnswerNumbersFrom(GradingState &state, const SessionPaths &paths, bool workingIsPupils)
{
    PageBoxNumbers &numbers = state.answerNumber;
    const QString kaitou = userKaitou(paths);
    readAnswerCounterFile(existingEntry(kaitou, answerCounterFileName()), numbers);
    auto userRecords = std::make_unique<RecordNumbers>();
    auto workRecords = std::make_unique<RecordNumbers>();
    addRecordNumbersIn(kaitou, *userRecords);
    PageBoxNumbers fromWorking = numbers;
    if (workingIsPupils) {
        readAnswerCounterFile(existingEntry(paths.sessionRecordDir, answerCounterFileName()),
                              fromWorking);
        addRecordNumbersIn(paths.sessionRecordDir, *workRecords);
    }
    for (int p = 0; p < kGradingPages; ++p) {
        for (int b = 0; b < kPageBoxes; ++b) {
            const qint32 counted = std::max(numbers[p][b], fromWorking[p][b]);
            const qint32 highest =
                    std::max(highestOf((*userRecords)[p][b]), highestOf((*workRecords)[p][b]));
            // Continue after the highest record there; a counter that names
            // no record at all (records lost with a damaged stick) is kept.
            numbers[p][b] = highest > 0 ? highest : counted;
        }
    }
    state.numbersAtStart = numbers;
}

namespace {

// A box that a counter file does not name.
constexpr qint32 kNotCounted = -1;

// True when `have` (sorted, of one box of a set) holds exactly the numbers
// u + 1 .. w, one more allowed (a record is written before its counter).
// Numbers at or below u are allowed only as copies the pupil's folder holds
// alike (`delivered`: an exit cut short after its copy).
bool continuesFrom(const QList<qint32> &have, qint32 setCounter, qint32 u,
                   const std::function<bool(qint32)> &delivered)
{
    QList<qint32> fresh;
    for (const qint32 n : have) {
        if (n > u)
            fresh.append(n);
        else if (!delivered(n))
            return false;
    }
    const qint32 w = std::max(setCounter, highestOf(fresh));
    if (w < u)
        return false;
    for (const qint32 n : fresh) {
        if (n > w + 1)
            return false;
    }
    const qint64 needed = qint64(w) - u;
    if (qint64(fresh.size()) < needed)
        return false;
    for (qint64 i = 0; i < needed; ++i) {
        if (fresh.at(qsizetype(i)) != u + 1 + i)
            return false;
    }
    return true;
}

} // namespace

bool recordsContinueCounter(const QString &recordsDir, const QString &userKaitouDir)
{
    if (recordsDir.isEmpty() || userKaitouDir.isEmpty())
        return false;
    auto records = std::make_unique<RecordNumbers>();
    auto mine = std::make_unique<RecordNumbers>();
    addRecordNumbersIn(recordsDir, *records);
    addRecordNumbersIn(userKaitouDir, *mine);
    auto grown = std::make_unique<PageBoxNumbers>();
    auto counted = std::make_unique<PageBoxNumbers>();
    // A box the set's counter does not name (the file lost, emptied or
    // garbled) keeps kNotCounted.
    for (auto &page : *grown)
        page.fill(kNotCounted);
    *counted = {};
    readAnswerCounterFile(existingEntry(recordsDir, answerCounterFileName()), *grown);
    readAnswerCounterFile(existingEntry(userKaitouDir, answerCounterFileName()), *counted);
    bool anyRecord = false;
    bool answeredBefore = false;
    for (int p = 0; p < kGradingPages; ++p) {
        for (int b = 0; b < kPageBoxes; ++b) {
            const QList<qint32> &have = (*records)[p][b];
            const QList<qint32> &live = (*mine)[p][b];
            auto delivered = [&](qint32 n) {
                const QString name = answerRecordFileName(p, b, n);
                return sameFileContent(existingEntry(recordsDir, name),
                                       existingEntry(userKaitouDir, name));
            };
            // A run starts where the pupil's numbers stood (readAnswerNumbers:
            // after the highest record there, else the counter) and raises
            // only the boxes it answers; after a reset, whose earlier records
            // are set aside, a box without records starts again from 0.
            const qint32 start = live.isEmpty() ? (*counted)[p][b] : highestOf(live);
            // A box without records of the set, which its counter does not
            // name either, says nothing against this pupil.
            const qint32 setCounter = std::max((*grown)[p][b], 0);
            const bool silent = have.isEmpty() && (*grown)[p][b] == kNotCounted;
            if (!silent && !continuesFrom(have, setCounter, start, delivered) &&
                !(live.isEmpty() && continuesFrom(have, setCounter, 0, delivered)))
                return false;
            anyRecord = anyRecord || !have.isEmpty();
            answeredBefore = answeredBefore || start > 0;
        }
    }
    // A pupil who never stored an answer fits any set that starts at 1:
    // such a set names nobody.
    return anyRecord && (answeredBefore || pupilHasAnswered(userKaitouDir, *mine));
}

int renumberOvertakenRecords(const Session &session)
{
    const SessionPaths &paths = session.paths;
    const QString kaitou = userKaitou(paths);
    if (kaitou.isEmpty() || paths.sessionRecordDir.isEmpty())
        return 0;
    PageBoxNumbers counted{};
    if (!readAnswerCounterFile(existingEntry(kaitou, answerCounterFileName()), counted))
        return 0;
    auto userRecords = std::make_unique<RecordNumbers>();
    auto workRecords = std::make_unique<RecordNumbers>();
    addRecordNumbersIn(kaitou, *userRecords);
    addRecordNumbersIn(paths.sessionRecordDir, *workRecords);
    int moved = 0;
    for (int p = 0; p < kGradingPages; ++p) {
        for (int b = 0; b < kPageBoxes; ++b) {
            const QList<qint32> &mine = (*workRecords)[p][b];
            const QList<qint32> &saved = (*userRecords)[p][b];
            qint32 next = std::max(highestOf(mine), highestOf(saved));
            for (const qint32 n : mine) {
                if (n > counted[p][b] || !saved.contains(n) || next >= kMaxAnswerNumber)
                    continue;
                const QString src =
                        existingEntry(paths.sessionRecordDir, answerRecordFileName(p, b, n));
                const QString there = existingEntry(kaitou, answerRecordFileName(p, b, n));
                if (src.isEmpty() || sameFileContent(src, there))
                    continue; // the same answer: copying it again changes nothing
                const QString dst = paths.sessionRecordDir + QLatin1Char('/') +
                                    answerRecordFileName(p, b, next + 1);
                if (QFile::exists(dst) || !QFile::rename(src, dst))
                    continue;
                ++next;
                ++moved;
            }
        }
    }
    return moved;
}

/*
 * Reads the records a page reset set aside and attaches them to each box as earlier rounds.
 * readEarlierRounds makes one RoundsReader, calls readFolder on each pupil folder's reset folder
 * with that folder's index, then calls deliver once. readFolder keeps the newest round folders of
 * the markbook page, readRound picks the record files of boxes in range, and readRecord reads and
 * judges each file. Rounds are gathered by folder name, so one round found in two folders merges
 * into one. Within a round, per box and number, the copy with the newer modification time stays.
 * Bounds on listings, rounds, records and bytes turn what they leave out into problems.
 */
#include "markbook/earlier_rounds.h"

#include "grading/checking.h"
#include "grading/value_check.h"
#include "grading/records.h"
#include "markbook/class_reader.h"
#include "markbook/content.h"
#include "markbook/folder_scan.h"
#include "markbook/linear_text.h"
#include "markbook/readonly_fs.h"
#include "platform/data_folders.h"

#include <QDateTime>

#include <algorithm>
#include <map>

namespace {

const QString kNotRead = QStringLiteral("初期化前の記録を読めません");

// A record chosen so far, with its file's name when it is not the one the
// programs write.
struct RoundRecord
{
    AnswerEntry entry;
    // Empty when the file has the name answerRecordFileName gives. Otherwise it holds the name
    // found, so the answer list can still reach the file.
    QString otherName;
};
// (box, number) -> the record chosen so far
using RoundRecords = std::map<std::pair<int, int>, RoundRecord>;

// One reader serves every reset folder of one pupil. m_rounds and m_records therefore span all of
// them, and kMaxEarlierRecords bounds the pupil as a whole.
class RoundsReader
{
public:
    RoundsReader(const MarkbookContent &content, int boxCount, QList<Problem> &problems)
        : m_content(content), m_boxCount(boxCount), m_problems(problems)
    { }

    // `folder`: the index of the pupil's folder the reset folder is in.
    void readFolder(const QString &resetFolder, quint32 folder);
    void deliver(std::vector<BoxResult> &boxes);

private:
    // Lists a folder opened (never through a link) as `status` tells; what
    // cannot be opened or listed, each link in it and what the bound leaves
    // out are problems. Closed (and no entries) when it cannot be listed.
    FolderHandle listed(FolderHandle dir, FolderStatus status, const QString &path,
                        QList<FolderEntry> &entries);
    void readRound(const FolderHandle &reset, const FolderEntry &entry, RoundRecords &records);
    void readRecord(const FolderHandle &round, const FolderEntry &file, int box, int n,
                    RoundRecords &records);

    const MarkbookContent &m_content;
    int m_boxCount;
    QList<Problem> &m_problems;
    // Keyed by round folder name. Within one page the names differ only in their fixed-width time
    // stamp, so the map's name order is oldest first.
    std::map<QString, std::pair<qint64, RoundRecords>> m_rounds; // by name: reset time, records
    // Counts every record file read, duplicates included, across all folders.
    int m_records = 0;
    quint32 m_folder = 0; // of the reset folder being read
    bool m_tooMany = false;
};

// Returns the same handle when it could be listed, an empty one otherwise. The failure is reported
// as a link when opening met one; any other failure is reported as not readable. Entries beyond
// kMaxEarlierListing are not read, and this is noted once.
FolderHandle RoundsReader::listed(FolderHandle dir, FolderStatus status, const QString &path,
                                  QList<FolderEntry> &entries)
{
    entries.clear();
    bool more = false;
    if (!dir.isOpen() || !listFolder(dir, &entries, kMaxEarlierListing, &more)) {
        m_problems.append({path, status == FolderStatus::Link ? linkProblem() : kNotRead});
        return {};
    }
    if (more)
        m_problems.append({path, QStringLiteral("項目が多すぎます（%1 を超える分は読みません）")
                                         .arg(kMaxEarlierListing)});
    for (const FolderEntry &e : entries)
        if (e.kind == EntryKind::Link)
            m_problems.append({dir.pathOf(e.name), linkProblem()});
    return dir;
}

void RoundsReader::readFolder(const QString &resetFolder, quint32 folder)
{
    m_folder = folder;
    QList<FolderEntry> entries;
    FolderStatus status = FolderStatus::Missing;
    FolderHandle opened = FolderHandle::openNoFollow(resetFolder, &status);
    const FolderHandle dir = listed(std::move(opened), status, resetFolder, entries);
    if (!dir.isOpen())
        return;
    // the rounds of the page, oldest first; only the newest are read
    QList<const FolderEntry *> rounds;
    // Keep only subfolders whose names parse as a reset round of the page being judged.
    for (const FolderEntry &e : entries) {
        qint64 ms = 0;
        int page = 0;
        if (e.isFolder() && parseResetRoundName(e.name, &ms, &page) && page == m_content.page)
            rounds.append(&e);
    }
    // Sorting by name is sorting by time. The erase keeps the last kMaxEarlierRounds, the newest:
    // of 130 rounds, the oldest 30 are dropped.
    std::sort(rounds.begin(), rounds.end(),
              [](const FolderEntry *a, const FolderEntry *b) { return a->name < b->name; });
    if (rounds.size() > kMaxEarlierRounds) {
        m_problems.append(
                {resetFolder, QStringLiteral("初期化が多すぎます（新しい %1 回だけ読みます）")
                                      .arg(kMaxEarlierRounds)});
        rounds.erase(rounds.begin(), rounds.end() - kMaxEarlierRounds);
    }
    for (const FolderEntry *e : rounds) {
        // A round already met in another pupil folder reuses its entry, so its records merge. The
        // reset time parsed again is the same for the same name.
        auto &round = m_rounds[e->name];
        parseResetRoundName(e->name, &round.first, nullptr);
        readRound(dir, *e, round.second);
    }
}

void RoundsReader::readRound(const FolderHandle &reset, const FolderEntry &entry,
                             RoundRecords &records)
{
    QList<FolderEntry> entries;
    FolderStatus status = FolderStatus::Missing;
    FolderHandle opened = reset.child(entry, &status);
    const FolderHandle dir = listed(std::move(opened), status, reset.pathOf(entry.name), entries);
    if (!dir.isOpen())
        return;
    // records in number order (then by name), so that a bound keeps the
    // earliest of each box
    QList<std::tuple<int, int, QByteArray, const FolderEntry *>> found;
    for (const FolderEntry &e : entries) {
        int page = 0, box = 0;
        qint32 n = 0;
        // a fifo, device or socket named like a record is listed (never
        // opened); a folder of that name is not a record
        const bool fileLike = e.kind == EntryKind::File || e.kind == EntryKind::Other;
        if (fileLike && parseAnswerRecordName(e.name, &page, &box, &n) && page == m_content.page &&
            box >= 0 && box < m_boxCount)
            found.append({box, int(n), e.native, &e});
    }
    std::sort(found.begin(), found.end());
    for (const auto &[box, n, native, e] : found) {
        // Once the bound is reached, this round stops. Every later round stops at once too,
        // because m_records only grows. deliver reports the bound once.
        if (m_records >= kMaxEarlierRecords) {
            m_tooMany = true;
            return;
        }
        readRecord(dir, *e, box, n, records);
    }
}

void RoundsReader::readRecord(const FolderHandle &round, const FolderEntry &file, int box, int n,
                              RoundRecords &records)
{
    const QString path = round.pathOf(file.name);
    AnswerEntry entry;
    entry.number = n;
    entry.folder = m_folder;
    QByteArray bytes;
    // readFileAt reads at most kMaxEarlierBytes and fills the modification time. Each failure is
    // reported, and the record is neither counted nor kept.
    switch (readFileAt(round, file.native, &bytes, kMaxEarlierBytes, &entry.modifiedMs)) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::Link:
        m_problems.append({path, linkProblem()});
        return;
    case ReadStatus::NotRegular:
        m_problems.append({path, notRegularProblem()});
        return;
    case ReadStatus::Missing:
    case ReadStatus::Unreadable:
        m_problems.append({path, QStringLiteral("読めません（アクセス権を確かめてください）")});
        return;
    case ReadStatus::TooLarge:
        m_problems.append({path, QStringLiteral("大きすぎます（記録のファイルではありません）")});
        return;
    }
    // Counted before the duplicate check, so a copy that is dropped still uses up the bound.
    ++m_records;
    auto it = records.find({box, n});
    // When the times are equal, the copy read first is kept.
    if (it != records.end() && it->second.entry.modifiedMs >= entry.modifiedMs)
        return; // the same round in another folder, and that copy is newer
    entry.readable = true;
    const QString fault = recordFault(bytes, CellLineForm::WithRoot);
    if (!fault.isEmpty()) {
        m_problems.append({path, fault});
        // A faulty record is still kept and listed, but it is not judged.
        entry.faulty = true;
    }
    const QList<AnswerCell> cells = readRecordCells(bytes);
    entry.cells = quint8(cells.size()); // at most 50
    entry.linear = linearText(cells);
    if (!cells.isEmpty() && !entry.faulty && m_content.grading) {
        const std::span<const AnswerCell> answer(cells.constData(), size_t(cells.size()));
        entry.correct = checkAnswer(*m_content.grading, m_content.page, box, answer);
        // sameValueAsAccepted is asked only of wrong answers, so sameValue never holds for a
        // correct one.
        entry.sameValue = !entry.correct &&
                          sameValueAsAccepted(*m_content.grading, m_content.page, box, answer);
    }
    const bool plainName = file.name == answerRecordFileName(m_content.page, box, n);
    records[{box, n}] = {std::move(entry), plainName ? QString() : file.name};
}

// Rounds come out in name order, oldest first. A box gets a new EarlierRound only when the round's
// name differs from its last one, so it gets one entry per round that holds records for it. Within
// a round, answers follow the map's box-then-number order.
void RoundsReader::deliver(std::vector<BoxResult> &boxes)
{
    if (m_tooMany)
        m_problems.append(
                {QString(), QStringLiteral("初期化前の記録が多すぎます（%1 件まで読みます）")
                                    .arg(kMaxEarlierRecords)});
    for (auto &[name, round] : m_rounds) {
        for (auto &[key, record] : round.second) {
            const int box = key.first;
            // Boxes outside the vector are skipped.
            if (box < 0 || size_t(box) >= boxes.size())
                continue;
            std::vector<EarlierRound> &earlier = boxes[size_t(box)].earlier;
            if (earlier.empty() || earlier.back().name != name)
                earlier.push_back({name, round.first, {}, {}});
            if (!record.otherName.isEmpty())
                earlier.back().otherNames.push_back({record.entry.number, record.otherName});
            earlier.back().answers.push_back(std::move(record.entry));
        }
    }
}

} // namespace

QString resetFolderName()
{
    return kResetFolder;
}

// The name is 17 to 19 characters: a 15-character stamp, "_", and a page of 1 to 3 digits. In
// "20261213-101500_1", index 8 is "-" and index 15 is "_".
bool parseResetRoundName(const QString &name, qint64 *resetMs, int *page)
{
    // yyyyMMdd-HHmmss_<page>
    constexpr int kStampLength = 15;
    if (name.size() < kStampLength + 2 || name.size() > kStampLength + 4 ||
        name.at(8) != QLatin1Char('-') || name.at(kStampLength) != QLatin1Char('_'))
        return false;
    for (int i = 0; i < name.size(); ++i) {
        if (i == 8 || i == kStampLength)
            continue;
        if (name.at(i) < QLatin1Char('0') || name.at(i) > QLatin1Char('9'))
            return false;
    }
    const QString pageText = name.mid(kStampLength + 1);
    // A page with a leading zero, such as "_01", is rejected. A single "0" passes.
    if (pageText.size() > 1 && pageText.startsWith(QLatin1Char('0')))
        return false;
    // QDateTime rejects dates that do not exist, such as month 13. Without a time spec the stamp
    // is read as local time.
    const QDateTime time =
            QDateTime::fromString(name.left(kStampLength), QStringLiteral("yyyyMMdd-HHmmss"));
    if (!time.isValid())
        return false;
    if (resetMs)
        *resetMs = time.toMSecsSinceEpoch();
    if (page)
        *page = pageText.toInt();
    return true;
}

void readEarlierRounds(const QStringList &resetFolders, const MarkbookContent &content,
                       std::vector<BoxResult> &boxes, QList<Problem> &problems)
{
    RoundsReader reader(content, int(boxes.size()), problems);
    // An empty entry is skipped, but i still counts it, so each answer's folder index matches the
    // pupil's folder list.
    for (qsizetype i = 0; i < resetFolders.size(); ++i)
        if (!resetFolders[i].isEmpty())
            reader.readFolder(resetFolders[i], quint32(i));
    reader.deliver(boxes);
}

QList<AnswerCell> earlierRecordCells(const QString &path)
{
    QByteArray bytes;
    // Any status other than Ok, including a link or a file over the bound, gives no cells.
    if (readFileOnce(path, &bytes, kMaxEarlierBytes) != ReadStatus::Ok)
        return {};
    return readRecordCells(bytes);
}

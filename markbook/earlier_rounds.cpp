#include "markbook/earlier_rounds.h"

#include "grading/checking.h"
#include "grading/value_check.h"
#include "grading/records.h"
#include "markbook/class_reader.h"
#include "markbook/content.h"
#include "markbook/linear_text.h"
#include "platform/data_folders.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLink = QStringLiteral("リンクなので読みません");
const QString kNotRead = QStringLiteral("初期化前の記録を読めません");

// A descriptor closed when it goes.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) { }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Opens `name` in `dir` (or the path when dir is AT_FDCWD) without following
// a link as its last part and without blocking; the access time is left
// alone where the system lets us.
int openNoFollow(int dir, const QByteArray &name, int flags)
{
    const int base = flags | O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::openat(dir, name.constData(), base | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::openat(dir, name.constData(), base);
    return fd;
}

struct Listed
{
    QByteArray name;
    bool folder = false;
};

// Entries of an open folder (at most kMaxEarlierListing; *more is set when
// there were more). Folders and regular files only: links and anything else
// are left out (a link named as a round is counted in *links).
QList<Listed> listEntries(int dirFd, bool *more, int *links)
{
    QList<Listed> out;
    *more = false;
    const int dup = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (dup < 0)
        return out;
    DIR *d = ::fdopendir(dup);
    if (!d) {
        ::close(dup);
        return out;
    }
    while (const struct dirent *e = ::readdir(d)) {
        const char *n = e->d_name;
        if ((n[0] == '.' && n[1] == 0) || (n[0] == '.' && n[1] == '.' && n[2] == 0))
            continue;
        if (out.size() >= kMaxEarlierListing) {
            *more = true;
            break;
        }
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st
            { };
            if (::fstatat(dirFd, n, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(st.st_mode)   ? DT_DIR
                   : S_ISREG(st.st_mode) ? DT_REG
                   : S_ISLNK(st.st_mode) ? DT_LNK
                                         : DT_UNKNOWN;
        }
        if (type == DT_LNK) {
            ++*links;
            continue;
        }
        if (type != DT_DIR && type != DT_REG)
            continue;
        out.append({QByteArray(n), type == DT_DIR});
    }
    ::closedir(d);
    return out;
}

qint64 toMs(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

enum class FileRead { Ok, Link, Unreadable, TooLarge };

FileRead readAt(int dirFd, const QByteArray &name, QByteArray *bytes, qint64 *modifiedMs)
{
    Fd fd(openNoFollow(dirFd, name, 0));
    if (fd.get() < 0)
        return errno == ELOOP ? FileRead::Link : FileRead::Unreadable;
    struct stat st
    { };
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return FileRead::Unreadable;
    *modifiedMs = toMs(st.st_mtim);
    if (st.st_size > kMaxEarlierBytes)
        return FileRead::TooLarge;
    bytes->resize(qsizetype(st.st_size));
    qsizetype got = 0;
    while (got < bytes->size()) {
        const ssize_t r = ::read(fd.get(), bytes->data() + got, size_t(bytes->size() - got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return FileRead::Unreadable;
        if (r == 0)
            break;
        got += r;
    }
    bytes->resize(got);
    return FileRead::Ok;
}

QString joined(const QString &dir, const QString &name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// A record chosen so far, with its file's name when it is not the one the
// programs write.
struct RoundRecord
{
    AnswerEntry entry;
    QString otherName;
};
// (box, number) -> the record chosen so far
using RoundRecords = std::map<std::pair<int, int>, RoundRecord>;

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
    // Opens the folder `native` of parentFd (a path when AT_FDCWD) without
    // following a link and lists it; what it cannot open or leaves out is a
    // problem of `path`. Returns the folder's descriptor (the caller's to
    // close), -1 when it cannot be opened.
    int openListed(int parentFd, const QByteArray &native, const QString &path,
                   QList<Listed> &entries);
    void readRound(int parentFd, const QByteArray &native, const QString &path,
                   RoundRecords &records);
    void readRecord(int roundFd, const QByteArray &native, const QString &name, const QString &path,
                    int box, int n, RoundRecords &records);

    const MarkbookContent &m_content;
    int m_boxCount;
    QList<Problem> &m_problems;
    std::map<QString, std::pair<qint64, RoundRecords>> m_rounds; // by name: reset time, records
    int m_records = 0;
    quint32 m_folder = 0; // of the reset folder being read
    bool m_tooMany = false;
};

int RoundsReader::openListed(int parentFd, const QByteArray &native, const QString &path,
                             QList<Listed> &entries)
{
    const int fd = openNoFollow(parentFd, native, O_DIRECTORY);
    if (fd < 0) {
        m_problems.append({path, errno == ELOOP || errno == ENOTDIR ? kLink : kNotRead});
        return -1;
    }
    bool more = false;
    int links = 0;
    entries = listEntries(fd, &more, &links);
    if (more)
        m_problems.append({path, QStringLiteral("項目が多すぎます（%1 を超える分は読みません）")
                                         .arg(kMaxEarlierListing)});
    if (links > 0)
        m_problems.append({path, QStringLiteral("リンク %1 個は読みません").arg(links)});
    return fd;
}

void RoundsReader::readFolder(const QString &resetFolder, quint32 folder)
{
    m_folder = folder;
    QList<Listed> entries;
    const Fd dir(openListed(AT_FDCWD, QFile::encodeName(resetFolder), resetFolder, entries));
    if (dir.get() < 0)
        return;
    // the rounds of the page, oldest first; only the newest are read
    QList<std::pair<QString, QByteArray>> names;
    for (const Listed &e : entries) {
        const QString name = QFile::decodeName(e.name);
        qint64 ms = 0;
        int page = 0;
        if (e.folder && parseResetRoundName(name, &ms, &page) && page == m_content.page)
            names.append({name, e.name});
    }
    std::sort(names.begin(), names.end());
    if (names.size() > kMaxEarlierRounds) {
        m_problems.append(
                {resetFolder, QStringLiteral("初期化が多すぎます（新しい %1 回だけ読みます）")
                                      .arg(kMaxEarlierRounds)});
        names.erase(names.begin(), names.end() - kMaxEarlierRounds);
    }
    for (const auto &[name, native] : names) {
        auto &round = m_rounds[name];
        parseResetRoundName(name, &round.first, nullptr);
        readRound(dir.get(), native, joined(resetFolder, name), round.second);
    }
}

void RoundsReader::readRound(int parentFd, const QByteArray &native, const QString &path,
                             RoundRecords &records)
{
    QList<Listed> entries;
    const Fd dir(openListed(parentFd, native, path, entries));
    if (dir.get() < 0)
        return;
    // records in number order, so that a bound keeps the earliest of each box
    QList<std::tuple<int, int, QByteArray>> found;
    for (const Listed &e : entries) {
        int page = 0, box = 0;
        qint32 n = 0;
        if (!e.folder && parseAnswerRecordName(QFile::decodeName(e.name), &page, &box, &n) &&
            page == m_content.page && box >= 0 && box < m_boxCount)
            found.append({box, int(n), e.name});
    }
    std::sort(found.begin(), found.end());
    for (const auto &[box, n, name] : found) {
        if (m_records >= kMaxEarlierRecords) {
            m_tooMany = true;
            return;
        }
        const QString shown = QFile::decodeName(name);
        readRecord(dir.get(), name, shown, joined(path, shown), box, n, records);
    }
}

void RoundsReader::readRecord(int roundFd, const QByteArray &native, const QString &name,
                              const QString &path, int box, int n, RoundRecords &records)
{
    AnswerEntry entry;
    entry.number = n;
    entry.folder = m_folder;
    QByteArray bytes;
    switch (readAt(roundFd, native, &bytes, &entry.modifiedMs)) {
    case FileRead::Ok:
        break;
    case FileRead::Link:
        m_problems.append({path, kLink});
        return;
    case FileRead::Unreadable:
        m_problems.append({path, QStringLiteral("読めません（アクセス権を確かめてください）")});
        return;
    case FileRead::TooLarge:
        m_problems.append({path, QStringLiteral("大きすぎます（記録のファイルではありません）")});
        return;
    }
    ++m_records;
    auto it = records.find({box, n});
    if (it != records.end() && it->second.entry.modifiedMs >= entry.modifiedMs)
        return; // the same round in another folder, and that copy is newer
    entry.readable = true;
    const QString fault = recordFault(bytes, CellLineForm::WithRoot);
    if (!fault.isEmpty()) {
        m_problems.append({path, fault});
        entry.faulty = true;
    }
    const QList<AnswerCell> cells = readRecordCells(bytes);
    entry.cells = quint8(cells.size()); // at most 50
    entry.linear = linearText(cells);
    if (!cells.isEmpty() && !entry.faulty && m_content.grading) {
        const std::span<const AnswerCell> answer(cells.constData(), size_t(cells.size()));
        entry.correct = checkAnswer(*m_content.grading, m_content.page, box, answer);
        entry.sameValue = !entry.correct &&
                          sameValueAsAccepted(*m_content.grading, m_content.page, box, answer);
    }
    const bool plainName = name == answerRecordFileName(m_content.page, box, n);
    records[{box, n}] = {std::move(entry), plainName ? QString() : name};
}

void RoundsReader::deliver(std::vector<BoxResult> &boxes)
{
    if (m_tooMany)
        m_problems.append(
                {QString(), QStringLiteral("初期化前の記録が多すぎます（%1 件まで読みます）")
                                    .arg(kMaxEarlierRecords)});
    for (auto &[name, round] : m_rounds) {
        for (auto &[key, record] : round.second) {
            const int box = key.first;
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
    if (pageText.size() > 1 && pageText.startsWith(QLatin1Char('0')))
        return false;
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
    for (qsizetype i = 0; i < resetFolders.size(); ++i)
        if (!resetFolders[i].isEmpty())
            reader.readFolder(resetFolders[i], quint32(i));
    reader.deliver(boxes);
}

QList<AnswerCell> earlierRecordCells(const QString &path)
{
    QByteArray bytes;
    qint64 modified = 0;
    if (path.isEmpty() || path.contains(QChar(0)) ||
        readAt(AT_FDCWD, QFile::encodeName(path), &bytes, &modified) != FileRead::Ok)
        return {};
    return readRecordCells(bytes);
}

/*
 * Loads the tutorial's practice questions and judges and records what the pupil writes for them. A
 * status file gives each question's count of accepted answers, and one accepted-answer file per
 * alternative is then read into a PracticeSet. A written answer is matched against those answers,
 * first cell by cell and then by value. The last answer written to each question is stored in a
 * records folder. Judging sees only the first answersRead answers of a question, so it finds
 * nothing until loadPracticeSet has run with readFiles set.
 */
#include "tutorial/practice.h"
#include "grading/value_check.h"

#include "grading/content_names.h"
#include "grading/line_formats.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/textfile.h"
#include "core/session.h"
#include "platform/data_folders.h"

#include <QDir>
#include <algorithm>

QString practiceStatusFileName()
{
    return pageStatusName(kTutorialChapter, kPracticePage);
}

QString practiceAnswerFileName(int questionNumber, int alternative, int alternatives)
{
    return acceptedAnswerName(kTutorialChapter, kPracticePage, questionNumber, alternative,
                              alternatives);
}

QString practiceRecordFileName(int questionIndex)
{
    return lastAnswerRecordName(kTutorialChapter, kPracticePage, questionIndex);
}

QString findPracticeFile(const SessionPaths &paths, const QString &name)
{
    return findDataFile(paths.programDir, paths.contentRoot, name);
}

bool readPracticeAnswer(const QString &path, PracticeAnswer &answer)
{
    // The count is cleared first, so a file that cannot be read leaves an answer with no cells.
    // loadPracticeSet does not check the result, and such an answer matches no non-empty written
    // answer.
    answer.count = 0;
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, 1024 * 1024))
        return false;
    answer.count = readAcceptedCells(bytes, answer.cells, CellLineForm::WithoutRoot);
    return true;
}

static bool readStatusLines(const QString &path, PracticeSet &set)
{
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, 1024 * 1024))
        return false;
    InputReader in(bytes);
    set.linesRead = 0;
    // Up to 31 lines are read, but loadPracticeSet only uses the first 20. Lines after that fill
    // questions 20..30.
    while (!in.atEnd() && set.linesRead < kPracticeStatusLines) {
        PracticeQuestion &q = set.questions[set.linesRead];
        BoxStatus line;
        readStatusLine(in, line);
        q.tag = line.tag;
        // The declared count is clamped so it cannot index past the answers array. For example, 12
        // becomes 10 and a negative count becomes 0.
        q.alternatives = std::clamp(int(line.alternatives), 0, kPracticeAlternatives);
        ++set.linesRead;
    }
    return true;
}

// The status file's path; "" (after the message) when there is none.
static QString practiceStatusFile(const SessionPaths &paths, MessageBoxes &messages)
{
    const QString status = findPracticeFile(paths, practiceStatusFileName());
    if (status.isEmpty())
        messages.ask(QString::fromUtf8(kPracticeStatusMissing), MsgButtons::Ok);
    return status;
}

PracticeLoad checkPracticeStatus(const SessionPaths &paths, MessageBoxes &messages)
{
    // Shares the lookup and its message with loadPracticeSet but reads nothing.
    return practiceStatusFile(paths, messages).isEmpty() ? PracticeLoad::StatusMissing
                                                         : PracticeLoad::Loaded;
}

PracticeLoad loadPracticeSet(const SessionPaths &paths, MessageBoxes &messages, PracticeSet &set,
                             bool readFiles)
{
    if (readFiles) {
        // Nothing of an earlier round survives: a question without its file
        // has no accepted answer.
        for (PracticeQuestion &q : set.questions) {
            q.tag.clear();
            q.alternatives = 0;
            q.answersRead = 0;
            for (PracticeAnswer &a : q.answers)
                a.count = 0;
        }
        set.linesRead = 0;
    }
    // This lookup comes after the clearing. So even when the status file is missing, no answer
    // from an earlier round stays in the set.
    const QString status = practiceStatusFile(paths, messages);
    if (status.isEmpty())
        return PracticeLoad::StatusMissing;
    if (!readFiles)
        return PracticeLoad::Loaded;
    // The result is not checked. An unreadable status file leaves every question with the zero
    // alternatives set above, so no answers are read and Loaded is still returned.
    readStatusLines(status, set);
    for (int n = 0; n < kPracticeQuestions; ++n) {
        PracticeQuestion &q = set.questions[n];
        // The alternative number k is 1-based, matching the file names, and is stored at k-1. For
        // example, question index 2 declaring 2 alternatives looks up practiceAnswerFileName(3, 1,
        // 2) and then (3, 2, 2).
        for (int k = 1; k <= q.alternatives; ++k) {
            const QString file =
                    findPracticeFile(paths, practiceAnswerFileName(n + 1, k, q.alternatives));
            if (file.isEmpty()) {
                messages.ask(QString::fromUtf8(kPracticeAnswerMissing), MsgButtons::Ok);
                // Loading stops at the first missing file. Answers already read stay counted in
                // answersRead, and later questions keep zero answers.
                return PracticeLoad::AnswerMissing;
            }
            readPracticeAnswer(file, q.answers[k - 1]);
            q.answersRead = k;
        }
    }
    return PracticeLoad::Loaded;
}

bool checkPracticeAnswer(const PracticeQuestion &question, std::span<const AnswerCell> written)
{
    // Checked up front because an accepted answer with zero cells would otherwise match an empty
    // written answer.
    if (written.empty())
        return false;
    for (int k = 0; k < question.answersRead; ++k) {
        const PracticeAnswer &a = question.answers[k];
        // A length mismatch rules out this accepted answer before any cell is compared.
        if (a.count != int(written.size()))
            continue;
        bool same = true;
        for (int i = 0; i < a.count && same; ++i) {
            // Only symbol, level and exponent are compared; any other member of the cells is
            // ignored.
            same = a.cells[i].symbol == written[i].symbol && a.cells[i].level == written[i].level &&
                   a.cells[i].exponent == written[i].exponent;
        }
        if (same)
            return true;
    }
    return false;
}

QByteArray practiceRecordBytes(std::span<const AnswerCell> written)
{
    return formatCellLines(written, CellLineForm::WithoutRoot);
}

QString practiceRecordFolder(const SessionPaths &paths)
{
    // The records folder is only ever placed inside an existing user data folder; that folder
    // itself is never created here.
    if (paths.userDataDir.isEmpty() || !folderExists(paths.userDataDir))
        return QString();
    const QString found = existingFolder(paths.userDataDir, kRecordsFolder);
    if (!found.isEmpty())
        return found;
    const QString dir = joinPath(paths.userDataDir, kRecordsFolder);
    // mkdir can fail because the folder already exists, so folderExists accepts that case.
    return QDir().mkdir(dir) || folderExists(dir) ? dir : QString();
}

bool writePracticeRecord(const QString &folder, int questionIndex,
                         std::span<const AnswerCell> written)
{
    // An empty folder means practiceRecordFolder found none, and nothing is written.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    return writeFileAtomic(entryForWrite(folder, practiceRecordFileName(questionIndex)),
                           practiceRecordBytes(written));
}

QString practiceCaption(int questionIndex)
{
    // For example, questionIndex 0 gives "第 1 問".
    return QStringLiteral("第 %1 問").arg(questionIndex + 1);
}

int followingQuestion(int questionIndex)
{
    // Steps forward and wraps. For example, 5 gives 6, 19 gives 0, and any negative index gives 0.
    return (questionIndex + 1 >= kPracticeQuestions || questionIndex < 0) ? 0 : questionIndex + 1;
}

bool practiceSameValue(const PracticeQuestion &question, std::span<const AnswerCell> written)
{
    // Written cells that yield no value are never taken as the same value.
    const std::optional<AnswerValue> value = valueOf(written);
    if (!value)
        return false;
    // Both counts are clamped to the array sizes, so out-of-range values in the set cannot index
    // past them.
    const int count = std::clamp(question.answersRead, 0, kPracticeAlternatives);
    for (int j = 0; j < count; ++j) {
        const PracticeAnswer &a = question.answers[size_t(j)];
        const int n = std::clamp(a.count, 0, kPracticeCells);
        // Comparing values rather than cells lets a differently written form of an accepted answer
        // match.
        if (valueOf(std::span<const StoredCell>(a.cells.data(), size_t(n))) == value)
            return true;
    }
    return false;
}

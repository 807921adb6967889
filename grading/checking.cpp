/*
 * loadCorrectAnswers reads a page's accepted answers from the data files into state.correct, and
 * checkAnswer compares a typed answer with them cell by cell, so a page must be loaded before any
 * of its answers can be judged correct. commitAnswer runs one commit in a fixed order: raise the
 * box's answer number, write the record, save the counter, judge the answer, update the mark and
 * status, then move on. It reaches the screen only through the GradingPage view and the
 * MessageBoxes it is given.
 */
#include "grading/checking.h"

#include "grading/content_names.h"
#include "grading/records.h"
#include "grading/reset_records.h"
#include "grading/value_check.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/textfile.h"
#include "core/session.h"

#include <algorithm>

namespace {

// Upper bound passed to readFileBytes for one accepted-answer file.
constexpr qint64 kMaxAnswerFileBytes = 1024 * 1024;

bool sameCell(const AnswerCell &a, const StoredCell &c)
{
    // A cell's position is its index, so these four fields are all that must agree.
    return a.symbol == c.symbol && a.level == c.level && a.exponent == c.exponent &&
           a.inRoot == c.inRoot;
}

bool matches(std::span<const AnswerCell> answer, const CorrectAlternative &alt)
{
    // A length mismatch rejects the answer before any cell is read, so the loop below never
    // indexes alt.cells past alt.length.
    if (qsizetype(answer.size()) != alt.length)
        return false;
    for (size_t i = 0; i < answer.size(); ++i) {
        if (!sameCell(answer[i], alt.cells[i]))
            return false;
    }
    return true;
}

} // namespace

QString correctAnswerFileName(int page, int box, int alternative, int alternativeCount)
{
    // Boxes count from 0 here and from 1 in file names: box 3 of page 1 with two alternatives
    // gives "DA361_1_4_1.dat" for alternative 1.
    return acceptedAnswerName(kProblemChapter, page, box + 1, alternative, alternativeCount);
}

bool readCorrectAlternative(const QString &path, CorrectAlternative &alternative)
{
    // Zeroed before the read, so an unreadable file leaves an empty alternative, and checkAnswer
    // never matches an empty one because it rejects empty answers.
    alternative.length = 0;
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, kMaxAnswerFileBytes))
        return false;
    alternative.length = readAcceptedCells(bytes, alternative.cells, CellLineForm::WithRoot);
    return true;
}

bool loadCorrectAnswers(GradingState &state, const SessionPaths &paths, MessageBoxes &messages,
                        int page, int lastBox)
{
    // Cleared before the page check, so even a rejected page leaves no alternatives of another
    // page behind to match.
    state.correct.clear();
    if (page < 0 || page >= kStatusPages)
        return false;
    // lastBox is clamped to the table; a negative lastBox loads nothing and still returns true.
    const int last = std::min(lastBox, kPageBoxes - 1);
    for (int b = 0; b <= last; ++b) {
        const int count = usableAlternatives(state, page, b);
        for (int j = 1; j <= count; ++j) {
            const QString name = correctAnswerFileName(page, b, j, count);
            const QString path = findDataFile(paths.programDir, paths.contentRoot, name);
            if (path.isEmpty()) {
                // The first missing file stops the whole load; boxes read before it keep their
                // alternatives.
                messages.ask(QString::fromUtf8(kMissingCorrectMessage) + name, MsgButtons::Ok);
                return false;
            }
            // Alternative j lands in slot j-1; the result is not checked, so an unreadable file
            // stays an empty alternative.
            readCorrectAlternative(path, state.correct.edit(b)[size_t(j - 1)]);
        }
    }
    return true;
}

bool checkAnswer(const GradingState &state, int page, int box, std::span<const AnswerCell> answer)
{
    // Pages and boxes outside the status table are never correct.
    if (answer.empty() || !validStatusIndex(page, box))
        return false;
    const int count = usableAlternatives(state, page, box);
    for (int j = 1; j <= count; ++j) {
        // Any one matching alternative makes the answer correct.
        if (matches(answer, state.correct.box(box)[size_t(j - 1)]))
            return true;
    }
    return false;
}

bool allMarksShown(const GradingPage &page)
{
    const int last = page.lastBox();
    // A page without boxes never counts as all shown, so it never triggers the all-correct notice.
    if (last < 0)
        return false;
    for (int b = 0; b <= last; ++b) {
        if (!page.markVisible(b))
            return false;
    }
    return true;
}

CommitResult commitAnswer(GradingState &state, const SessionPaths &paths, MessageBoxes &messages,
                          int page, GradingPage &view, const std::function<bool()> &beforeRecord)
{
    CommitResult result;
    // A hidden page returns outcome NotVisible with box -1 and changes nothing.
    if (!view.pageVisible())
        return result;
    const int box = view.currentBox();
    result.box = box;
    // While a deletion placeholder is waiting, nothing is numbered or stored.
    if (view.replacePending()) {
        messages.ask(QString::fromUtf8(kPlaceholderMessage), MsgButtons::Ok);
        view.focusBox(box);
        result.outcome = CommitOutcome::PlaceholderWaits;
        return result;
    }
    if (!validStatusIndex(page, box)) {
        result.outcome = CommitOutcome::NotStored;
        return result;
    }

    // Raise the number and store the record; without the record nothing else
    // may claim that the answer was written.
    // Not stored: the pupil is told and stays in the box.
    const auto notStored = [&] {
        messages.ask(QString::fromUtf8(kRecordNotStoredMessage), MsgButtons::Ok,
                     MsgIcon::Exclamation);
        view.focusBox(box);
        result.outcome = CommitOutcome::NotStored;
        return result;
    };
    // A reference into state: raising it here raises the box's answer number directly.
    qint32 &number = state.answerNumber[page][box];
    const qint32 previous = number;
    // At the maximum the commit is refused and the number stays as it was.
    if (number >= kMaxAnswerNumber)
        return notStored();
    // The new record takes the next number, e.g. 4 counted gives record 5.
    number = previous + 1;
    const std::span<const AnswerCell> answer = view.answer(box);
    // A record of this number already there (a reset whose records could not
    // all be moved aside) is moved aside first: it is never replaced.
    if ((beforeRecord && !beforeRecord()) ||
        !setAsideBeforeCommit(paths, page, box, number, formatAnswerRecord(answer),
                              QDateTime::currentDateTime()) ||
        !storeAnswerRecord(paths, page, box, number, answer)) {
        // Each step runs only if the one before it succeeded; any failure puts the number back, so
        // the counter never counts a record that was not written.
        number = previous;
        return notStored();
    }
    result.number = number;
    // lastBox only grows, clamped to the table.
    if (state.lastBox[page] < view.lastBox())
        state.lastBox[page] = std::min(view.lastBox(), kPageBoxes - 1);
    // The counter is saved only after its record is on disk, so it never names a record that is
    // missing.
    result.counterSaved = saveAnswerNumbers(state, paths, CounterFolder::SessionRecords);

    result.correct = checkAnswer(state, page, box, answer);
    // Equal value is looked for only when the answer is not accepted.
    result.sameValue = !result.correct && sameValueAsAccepted(state, page, box, answer);
    BoxStatus &status = state.boxStatus[page][box];
    // A wrong answer hides the box's mark, but correctOnce stays set from any earlier correct
    // answer.
    view.setMarkVisible(box, result.correct);
    if (result.correct)
        status.correctOnce = true;
    status.attempted = true;
    result.statusSaved = saveBoxStatus(state, paths, page, view.lastBox());
    result.outcome = CommitOutcome::Stored;
    if (!result.counterSaved || !result.statusSaved)
        messages.ask(QString::fromUtf8(kStateNotStoredMessage), MsgButtons::Ok,
                     MsgIcon::Exclamation);

    view.eraseCaret();
    // On the last box the current box stays where it is.
    if (box < view.lastBox()) {
        view.setCurrentBox(box + 1);
        view.focusBox(box + 1);
    }
    view.showBoxAtCursor(view.currentBox());

    // Checked after this box's mark was set, so the answer just given counts.
    if (allMarksShown(view)) {
        result.noticeShown = true;
        view.showAllCorrectNotice();
    }
    return result;
}

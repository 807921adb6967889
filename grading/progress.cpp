/*
 * Data side of the "経過" button and the page reset. startProgress rewinds a box's progress index
 * when the box is selected. Each showProgressStep then restores the stored answer at that index,
 * rechecks it and advances the index, so repeated presses walk through answers 1, 2, 3 of the box.
 * resetPage asks first, clears the page's answer numbers and status flags, and saves the status
 * file. If the save fails, it rolls back; only after a successful save does it set the page's old
 * records aside.
 */
#include "grading/progress.h"

#include "grading/checking.h"
#include "grading/records.h"
#include "grading/reset_records.h"
#include "platform/messagebox.h"
#include "core/session.h"

#include <algorithm>

QString progressCaption(int n)
{
    return QStringLiteral("経過 %1").arg(n);
}

QString startProgress(GradingState &state, int page, int box)
{
    if (validNumberIndex(page, box))
        state.progressIndex[page][box] = 1;
    return progressCaption(0);
}

int showProgressStep(GradingState &state, const SessionPaths &paths, int page, GradingPage &view)
{
    if (!view.pageVisible())
        return 0;
    const int box = view.currentBox();
    if (!validNumberIndex(page, box))
        return 0;
    view.setEditorActive(false);
    qint32 &index = state.progressIndex[page][box];
    const qint32 k = index;
    QString path;
    // Answer k can exist only once the box's counter has reached k. For example, counter 2 with
    // index 3 leaves both the caption and the box unchanged.
    if (state.answerNumber[page][box] >= k) {
        view.setProgressCaption(progressCaption(k));
        path = findAnswerRecord(paths, page, box, k);
    }
    std::span<AnswerCell> cells = view.cellTable(box);
    int shown = 0;
    if (!path.isEmpty()) {
        const int n = restoreAnswer(path, cells, true);
        view.setLengthAndCursor(box, n, n);
        shown = k;
    }
    // The index advances even when nothing was shown, but never beyond kMaxAnswerNumber. So at the
    // cap, repeated presses keep showing the last answer.
    if (k < kMaxAnswerNumber)
        index = k + 1;
    // Redraw and recheck run only when a record was restored, after the index has moved on.
    if (!path.isEmpty()) {
        view.redrawRestoredBox(box);
        view.setMarkVisible(box, checkAnswer(state, page, box, view.answer(box)));
    }
    view.setEditorActive(true);
    view.focusBox(box);
    return shown;
}

ResetOutcome resetPage(GradingState &state, const SessionPaths &paths, MessageBoxes &messages,
                       int page, GradingPage &view)
{
    if (!view.pageVisible())
        return ResetOutcome::NotVisible;
    if (messages.ask(QString::fromUtf8(kResetQuestion), MsgButtons::YesNo, MsgIcon::Exclamation) !=
        MsgResult::Yes)
        return ResetOutcome::Declined;
    // A page outside the status table changes nothing, even after Yes.
    if (page < 0 || page >= kStatusPages)
        return ResetOutcome::NotSaved;
    const int last = std::min(view.lastBox(), kPageBoxes - 1);
    // Copies of the page's numbers and statuses make rolling back possible if the save fails.
    const auto numbersBefore = state.answerNumber[page];
    const auto statusBefore = state.boxStatus[page];
    // Only boxes 0..last lose their answer numbers, but the flags are cleared for every box of the
    // page.
    for (int b = 0; b <= last; ++b)
        state.answerNumber[page][b] = 0;
    for (BoxStatus &s : state.boxStatus[page]) {
        s.correctOnce = false;
        s.attempted = false;
    }
    // formatBoxStatusFile clamps the view's lastBox to the table, so the unclamped value is safe
    // to pass.
    if (!saveBoxStatus(state, paths, page, view.lastBox())) {
        state.answerNumber[page] = numbersBefore;
        state.boxStatus[page] = statusBefore;
        messages.ask(QString::fromUtf8(kResetNotSavedMessage), MsgButtons::Ok,
                     MsgIcon::Exclamation);
        return ResetOutcome::NotSaved;
    }
    // The earlier answers of the page are kept: moved aside before any new
    // record takes their names. What cannot be moved now is moved when a
    // new record or the exit's copy would replace it.
    setAsideResetRecords(paths, page, last, QDateTime::currentDateTime());
    return ResetOutcome::Done;
}

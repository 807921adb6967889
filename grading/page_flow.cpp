/*
 * Fills the problem page from stored data in two stages. preparePageData loads the page's box
 * statuses and accepted answers, then shows each box's mark from its correctOnce flag.
 * loadPageAnswers then restores every box's latest stored answer, rechecks it and picks the box to
 * continue in. All screen work goes through GradingPage, and all tables live in the GradingState
 * passed in. restartProgressAfterReset rewinds the page's "経過" counters after a reset.
 */
#include "grading/page_flow.h"

#include "grading/checking.h"
#include "grading/records.h"
#include "platform/messagebox.h"
#include "core/session.h"

PrepareOutcome preparePageData(GradingState &state, const SessionPaths &paths,
                               MessageBoxes &messages, int page, GradingPage &view)
{
    const int last = view.lastBox();
    // When no status file is found, the fixed message is shown with the file's name appended, and
    // no mark is touched.
    if (!loadBoxStatus(state, paths, page)) {
        // Accepted answers of a page loaded earlier must not judge this one.
        state.correct.clear();
        messages.ask(QString::fromUtf8(kNoStatusFileMessage) + boxStatusFileName(page),
                     MsgButtons::Ok);
        return PrepareOutcome::NoStatusFile;
    }
    // Reached only after the statuses loaded. On failure this returns without a further message
    // and leaves every mark as the caller set it.
    if (!loadCorrectAnswers(state, paths, messages, page, last))
        return PrepareOutcome::NoCorrectAnswers;
    showMarksFromStatus(state, page, view);
    return PrepareOutcome::Ready;
}

void showMarksFromStatus(const GradingState &state, int page, GradingPage &view)
{
    const int last = view.lastBox();
    // The bound at kPageBoxes keeps a view with more boxes than the tables inside them.
    // validStatusIndex hides the mark of any box outside the status table.
    for (int b = 0; b <= last && b < kPageBoxes; ++b) {
        const bool once = validStatusIndex(page, b) && state.boxStatus[page][b].correctOnce;
        view.setMarkVisible(b, once);
    }
}

int loadPageAnswers(GradingState &state, const SessionPaths &paths, int page, GradingPage &view)
{
    if (!view.pageVisible())
        return -1;
    view.setEditorActive(false);
    const int last = view.lastBox();
    int firstOpen = -1;
    for (int b = 0; b <= last && b < kPageBoxes; ++b) {
        // A box outside the number table counts as having no answers (n = 0), and findAnswerRecord
        // gives "" for n <= 0.
        const int n = validNumberIndex(page, b) ? state.answerNumber[page][b] : 0;
        const QString path = findAnswerRecord(paths, page, b, n);
        if (path.isEmpty()) {
            if (firstOpen < 0)
                firstOpen = b;
            continue;
        }
        const int k = restoreAnswer(path, view.cellTable(b), false);
        view.setLengthAndCursor(b, k, k);
        view.setCurrentBox(b);
        view.redrawRestoredBox(b);
        const bool correct = checkAnswer(state, page, b, view.answer(b));
        view.setMarkVisible(b, correct);
        // Both an empty box and a wrong stored answer can become the current box. For example, box
        // 0 correct, box 1 empty and box 2 wrong gives firstOpen 1.
        if (!correct && firstOpen < 0)
            firstOpen = b;
    }
    // When every box holds a correct answer, firstOpen is still -1 and falls back to box 0.
    if (firstOpen < 0 || firstOpen > last)
        firstOpen = 0;
    view.setCurrentBox(firstOpen);
    view.setEditorActive(true);
    view.focusBox(firstOpen);
    return firstOpen;
}

void restartProgressAfterReset(GradingState &state, int page)
{
    if (page < 0 || page >= kGradingPages)
        return;
    // Every box restarts at 0 and box 0 at 1, so the next "経過" press on box 0 shows answer 1.
    for (qint32 &index : state.progressIndex[page])
        index = 0;
    state.progressIndex[page][0] = 1;
}

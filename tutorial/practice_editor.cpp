/*
 * Implements PracticeEditor by forwarding to one AnswerEditor, always on the practice page with
 * the answer box and the model box. clearBox takes no box, so clearAnswerBox selects the page and
 * box before calling it. showModel switches to the model box and deactivates the editor while
 * filling it, then reactivates it.
 */
#include "tutorial/practice_editor.h"

void PracticeEditorAdapter::setUpPracticeBoxes()
{
    ed.activate();
    ed.setCurrentPage(kPracticePage);
    ed.setLastBox(kPracticePage, kModelBox);
    ed.setCurrentBox(kPracticePage, kAnswerBox);
    // Both boxes, answer and model, get the same size.
    for (int b = kAnswerBox; b <= kModelBox; ++b)
        ed.initBox(kPracticePage, b, kPracticeBoxWidth, kPracticeBoxHeight);
    // A new round begins in the normal writing state, whatever the last
    // round left behind.
    ed.resetWritingState();
    ed.startPage(kPracticePage);
    focusCurrentBox();
}

std::span<const AnswerCell> PracticeEditorAdapter::answerCells() const
{
    const AnswerBox &bx = ed.box(kPracticePage, kAnswerBox);
    // The length is clamped so the span never reaches past the cell array, even if length is
    // negative or too large.
    const int n = std::clamp(bx.length, 0, kMaxCells);
    return std::span<const AnswerCell>(bx.cells.data(), size_t(n));
}

void PracticeEditorAdapter::showModel(const PracticeAnswer *model)
{
    ed.setCurrentPage(kPracticePage);
    ed.setCurrentBox(kPracticePage, kModelBox);
    ed.deactivate();
    QList<StoredCell> cells;
    if (model) {
        // A null model gives an empty list, which empties the model box. The model's count is
        // clamped like the answer box's length.
        const int n = std::clamp(model->count, 0, kMaxCells);
        for (int i = 0; i < n; ++i)
            cells.append({model->cells[i].symbol, model->cells[i].level, model->cells[i].exponent,
                          false});
    }
    ed.restoreCells(kPracticePage, kModelBox, cells);
    ed.layoutAndDraw(kPracticePage, kModelBox);
    // Both boxes are laid out and redrawn, not only the model box that changed.
    ed.layoutAndDraw(kPracticePage, kAnswerBox);
    ed.activate();
}

void PracticeEditorAdapter::clearAnswerBox()
{
    ed.setCurrentPage(kPracticePage);
    ed.setCurrentBox(kPracticePage, kAnswerBox);
    ed.clearBox();
}

bool PracticeEditorAdapter::replacePending() const
{
    return ed.replacePending();
}

bool PracticeEditorAdapter::practicePageShown() const
{
    return ed.currentPage() == kPracticePage && ed.pageVisible(kPracticePage);
}

void PracticeEditorAdapter::makeAnswerBoxCurrent()
{
    ed.setCurrentBox(kPracticePage, kAnswerBox);
}

void PracticeEditorAdapter::finishWrite()
{
    ed.eraseCaret(kPracticePage, kAnswerBox);
    ed.setCurrentBox(kPracticePage, kAnswerBox);
    focusCurrentBox();
    ed.redrawWithCaretAtCursor(kPracticePage, kAnswerBox);
    focusCurrentBox();
}

void PracticeEditorAdapter::focusCurrentBox()
{
    AnswerSurface *s = ed.surface(ed.currentPage(), ed.currentBox());
    // A missing or hidden surface is skipped rather than given focus.
    if (s && s->isVisible())
        s->takeFocus();
}

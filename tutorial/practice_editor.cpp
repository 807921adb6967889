#include "tutorial/practice_editor.h"

void PracticeEditorAdapter::setUpPracticeBoxes()
{
    ed.state.editorActive = true;
    ed.state.currentPage = kPracticePage;
    ed.setLastBox(kPracticePage, kModelBox);
    ed.setCurrentBox(kPracticePage, kAnswerBox);
    for (int b = kAnswerBox; b <= kModelBox; ++b)
        ed.initBox(kPracticePage, b, kPracticeBoxWidth, kPracticeBoxHeight);
    // A new round begins in the normal writing state, whatever the last
    // round left behind.
    ed.state.replacePending = false;
    ed.state.stepLeftPending = false;
    ed.state.stepRightPending = false;
    ed.state.rootMode = false;
    ed.startPage(kPracticePage);
    focusCurrentBox();
}

std::span<const AnswerCell> PracticeEditorAdapter::answerCells() const
{
    const AnswerBox &bx = ed.box(kPracticePage, kAnswerBox);
    const int n = std::clamp(bx.length, 0, kMaxCells);
    return std::span<const AnswerCell>(bx.cells.data(), size_t(n));
}

void PracticeEditorAdapter::showModel(const PracticeAnswer *model)
{
    ed.state.currentPage = kPracticePage;
    ed.setCurrentBox(kPracticePage, kModelBox);
    ed.state.editorActive = false;
    QList<StoredCell> cells;
    if (model) {
        const int n = std::clamp(model->count, 0, kMaxCells);
        for (int i = 0; i < n; ++i)
            cells.append({model->cells[i].symbol, model->cells[i].position, model->cells[i].exponent, false});
    }
    ed.restoreCells(kPracticePage, kModelBox, cells);
    ed.layoutAndDraw(kPracticePage, kModelBox);
    ed.layoutAndDraw(kPracticePage, kAnswerBox);
    ed.state.editorActive = true;
}

void PracticeEditorAdapter::clearAnswerBox()
{
    ed.state.currentPage = kPracticePage;
    ed.setCurrentBox(kPracticePage, kAnswerBox);
    ed.clearBox();
}

bool PracticeEditorAdapter::replacePending() const
{
    return ed.state.replacePending;
}

bool PracticeEditorAdapter::practicePageShown() const
{
    return ed.state.currentPage == kPracticePage && ed.pageVisible(kPracticePage);
}

void PracticeEditorAdapter::makeAnswerBoxCurrent()
{
    ed.setCurrentBox(kPracticePage, kAnswerBox);
}

void PracticeEditorAdapter::finishWrite()
{
    AnswerSurface *s = ed.surface(kPracticePage, kAnswerBox);
    if (s)
        s->drawLine(ed.state.drawnCaretX, ed.state.drawnCaretY, ed.state.drawnCaretX,
                    ed.state.drawnCaretY + ed.state.drawnCaretHeight, kColourWhite);
    ed.state.caretHidden = true;
    ed.setCurrentBox(kPracticePage, kAnswerBox);
    focusCurrentBox();
    AnswerBox &bx = ed.box(kPracticePage, kAnswerBox);
    if (bx.length > 0)
        ed.layoutAndDraw(kPracticePage, kAnswerBox);
    const int c = std::clamp(bx.cursor, 0, kCellRecords - 1);
    ed.state.drawnCaretX = bx.caretX[c];
    ed.state.drawnCaretY = bx.caretY[c];
    ed.state.drawnCaretHeight = bx.caretHeight[c];
    focusCurrentBox();
}

void PracticeEditorAdapter::focusCurrentBox()
{
    AnswerSurface *s = ed.surface(ed.state.currentPage, ed.currentBox());
    if (s && s->isVisible())
        s->takeFocus();
}

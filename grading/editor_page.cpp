#include "grading/editor_page.h"

#include <algorithm>

namespace {
bool validBox(int box)
{
    return box >= 0 && box < kBoxesPerPage && box < kPageBoxes;
}
} // namespace

bool EditorGradingPage::pageVisible() const
{
    return editor_.pageVisible(page_);
}

bool EditorGradingPage::replacePending() const
{
    return editor_.state.replacePending;
}

int EditorGradingPage::currentBox() const
{
    return editor_.currentBox(page_);
}

void EditorGradingPage::setCurrentBox(int box)
{
    if (validBox(box))
        editor_.setCurrentBox(page_, box);
}

int EditorGradingPage::lastBox() const
{
    return editor_.lastBox(page_);
}

std::span<const AnswerCell> EditorGradingPage::answer(int box) const
{
    if (!validBox(box))
        return {};
    const AnswerBox &bx = editor_.box(page_, box);
    const int n = std::clamp(bx.length, 0, kMaxCells);
    return std::span<const AnswerCell>(bx.cells.data(), size_t(n));
}

std::span<AnswerCell> EditorGradingPage::cellTable(int box)
{
    if (!validBox(box))
        return {};
    AnswerBox &bx = editor_.box(page_, box);
    return std::span<AnswerCell>(bx.cells.data(), bx.cells.size());
}

void EditorGradingPage::setLengthAndCursor(int box, int length, int cursor)
{
    if (!validBox(box))
        return;
    AnswerBox &bx = editor_.box(page_, box);
    bx.length = std::clamp(length, 0, kMaxCells);
    bx.cursor = std::clamp(cursor, 0, int(bx.length));
}

void EditorGradingPage::setEditorActive(bool active)
{
    editor_.state.editorActive = active;
}

bool EditorGradingPage::markVisible(int box) const
{
    return validBox(box) && marks[size_t(box)];
}

void EditorGradingPage::setMarkVisible(int box, bool visible)
{
    if (!validBox(box))
        return;
    marks[size_t(box)] = visible;
    if (markChanged)
        markChanged(box, visible);
}

void EditorGradingPage::focusBox(int box)
{
    if (!validBox(box))
        return;
    AnswerSurface *s = editor_.surface(page_, box);
    if (s && s->isVisible())
        s->takeFocus();
}

void EditorGradingPage::eraseCaret()
{
    EditorState &st = editor_.state;
    AnswerSurface *s = editor_.surface(page_, currentBox());
    if (s && pageVisible())
        s->drawLine(st.drawnCaretX, st.drawnCaretY, st.drawnCaretX, st.drawnCaretY + st.drawnCaretHeight,
                    kColourWhite);
    st.caretHidden = true;
}

void EditorGradingPage::showBoxAtCursor(int box)
{
    if (!validBox(box))
        return;
    if (editor_.box(page_, box).length >= 1)
        editor_.layoutAndDraw(page_, box);
    const AnswerBox &bx = editor_.box(page_, box);
    const int c = std::clamp(bx.cursor, 0, kCellRecords - 1);
    editor_.state.drawnCaretX = bx.caretX[size_t(c)];
    editor_.state.drawnCaretY = bx.caretY[size_t(c)];
    focusBox(box);
}

void EditorGradingPage::redrawRestoredBox(int box)
{
    if (!validBox(box))
        return;
    editor_.markTallRoots(page_, box);
    editor_.layoutAndDraw(page_, box);
}

void EditorGradingPage::setProgressCaption(const QString &caption)
{
    if (progressCaptionChanged)
        progressCaptionChanged(caption);
}

void EditorGradingPage::showAllCorrectNotice()
{
    if (allCorrectNotice)
        allCorrectNotice();
}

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
    return editor_.replacePending();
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

// A stored answer is read into a copy of the box's cell table; the copy goes
// back to the editor with the answer's length.
std::span<AnswerCell> EditorGradingPage::cellTable(int box)
{
    if (!validBox(box))
        return {};
    restoreTable_ = editor_.box(page_, box).cells;
    restoreBox_ = box;
    return std::span<AnswerCell>(restoreTable_.data(), restoreTable_.size());
}

void EditorGradingPage::setLengthAndCursor(int box, int length, int cursor)
{
    if (!validBox(box))
        return;
    if (box == restoreBox_)
        editor_.writeCellTable(page_, box, restoreTable_, length, cursor);
    else
        editor_.setLengthAndCursor(page_, box, length, cursor);
    restoreBox_ = -1;
}

void EditorGradingPage::setEditorActive(bool active)
{
    editor_.setActive(active);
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
    editor_.eraseCaret(page_, currentBox());
}

void EditorGradingPage::showBoxAtCursor(int box)
{
    if (!validBox(box))
        return;
    editor_.redrawWithCaretAtCursor(page_, box);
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

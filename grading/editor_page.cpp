/*
 * Adapts the answer editor to the GradingPage interface for one fixed page, passing each call on
 * to the editor for m_page and rejecting boxes outside both tables. Marks live in this object; the
 * screen learns of changes only through the optional callbacks. Restoring a stored answer is a
 * two-call sequence: cellTable hands out a copy of the box's cells, and the following
 * setLengthAndCursor for the same box writes that copy back.
 */
#include "grading/editor_page.h"

#include <algorithm>

namespace {
bool validBox(int box)
{
    // A box must fit both the editor's boxes per page and the grading tables.
    return box >= 0 && box < kBoxesPerPage && box < kPageBoxes;
}
} // namespace

bool EditorGradingPage::pageVisible() const
{
    return m_editor.pageVisible(m_page);
}

bool EditorGradingPage::replacePending() const
{
    return m_editor.replacePending();
}

int EditorGradingPage::currentBox() const
{
    return m_editor.currentBox(m_page);
}

void EditorGradingPage::setCurrentBox(int box)
{
    if (validBox(box))
        m_editor.setCurrentBox(m_page, box);
}

int EditorGradingPage::lastBox() const
{
    return m_editor.lastBox(m_page);
}

std::span<const AnswerCell> EditorGradingPage::answer(int box) const
{
    if (!validBox(box))
        return {};
    const AnswerBox &bx = m_editor.box(m_page, box);
    // A length outside 0..kMaxCells is clamped, so the span never reaches past the cell array.
    const int n = std::clamp(bx.length, 0, kMaxCells);
    return std::span<const AnswerCell>(bx.cells.data(), size_t(n));
}

// A stored answer is read into a copy of the box's cell table; the copy goes
// back to the editor with the answer's length.
std::span<AnswerCell> EditorGradingPage::cellTable(int box)
{
    if (!validBox(box))
        return {};
    // The copy keeps the box's other cells, so cells beyond the stored answer are written back
    // unchanged.
    m_restoreTable = m_editor.box(m_page, box).cells;
    m_restoreBox = box;
    return std::span<AnswerCell>(m_restoreTable.data(), m_restoreTable.size());
}

void EditorGradingPage::setLengthAndCursor(int box, int length, int cursor)
{
    if (!validBox(box))
        return;
    // Only the box whose table was handed out gets the copy written back; any other box just gets
    // its length and cursor.
    if (box == m_restoreBox)
        m_editor.writeCellTable(m_page, box, m_restoreTable, length, cursor);
    else
        m_editor.setLengthAndCursor(m_page, box, length, cursor);
    // Cleared after every call, so a later call cannot write back a stale copy.
    m_restoreBox = -1;
}

void EditorGradingPage::setEditorActive(bool active)
{
    m_editor.setActive(active);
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
    // The callback is optional; without it the mark changes here only.
    if (markChanged)
        markChanged(box, visible);
}

void EditorGradingPage::focusBox(int box)
{
    if (!validBox(box))
        return;
    AnswerSurface *s = m_editor.surface(m_page, box);
    // A missing or hidden surface is left without focus.
    if (s && s->isVisible())
        s->takeFocus();
}

void EditorGradingPage::eraseCaret()
{
    m_editor.eraseCaret(m_page, currentBox());
}

void EditorGradingPage::showBoxAtCursor(int box)
{
    if (!validBox(box))
        return;
    m_editor.redrawWithCaretAtCursor(m_page, box);
    focusBox(box);
}

void EditorGradingPage::redrawRestoredBox(int box)
{
    if (!validBox(box))
        return;
    m_editor.markTallRoots(m_page, box);
    m_editor.layoutAndDraw(m_page, box);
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

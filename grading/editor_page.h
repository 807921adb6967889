#pragma once
// GradingPage over the answer editor: the editor half is done here; the page
// window connects the screen half (marks, the "経過" caption, the notice)
// through the callbacks. Marks are kept here; the page shows a mark label
// exactly when marks[box] is set (markChanged tells it).
#include "answer/editor.h"
#include "grading/page_hooks.h"
#include "grading/tables.h"

#include <array>
#include <functional>

class EditorGradingPage : public GradingPage
{
public:
    EditorGradingPage(AnswerEditor &editor, int page) : m_editor(editor), m_page(page) { }

    std::array<bool, kPageBoxes> marks{};
    std::function<void(int box, bool visible)> markChanged;
    std::function<void(const QString &caption)> progressCaptionChanged;
    std::function<void()> allCorrectNotice;

    int page() const { return m_page; }
    AnswerEditor &editor() { return m_editor; }

    bool pageVisible() const override;
    bool replacePending() const override;
    int currentBox() const override;
    void setCurrentBox(int box) override;
    int lastBox() const override;
    std::span<const AnswerCell> answer(int box) const override;
    std::span<AnswerCell> cellTable(int box) override;
    void setLengthAndCursor(int box, int length, int cursor) override;
    void setEditorActive(bool active) override;

    bool markVisible(int box) const override;
    void setMarkVisible(int box, bool visible) override;
    void focusBox(int box) override;
    void eraseCaret() override;
    void showBoxAtCursor(int box) override;
    void redrawRestoredBox(int box) override;
    void setProgressCaption(const QString &caption) override;
    void showAllCorrectNotice() override;

private:
    AnswerEditor &m_editor;
    int m_page;
    std::array<AnswerCell, kCellRecords> m_restoreTable{};
    int m_restoreBox = -1; // the box whose cell table m_restoreTable holds
};

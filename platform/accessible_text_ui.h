#pragma once
// What screen readers ask of a text: the character, word, sentence or line
// at, before or after an offset. Every answer is found in a bounded number of
// steps, whatever the offset (the end of the text included), and the text
// fields of the programs answer through it.
#include <QAccessible>
#include <QString>

// The part of `text` of the given kind at `offset` (clamped to the text; at
// its end, the part that ends there), with its start and end offsets.
QString accessibleTextAt(const QString &text, int offset, QAccessible::TextBoundaryType type,
                         int *start, int *end);
// The part just before the one at `offset`, and just after it; empty (start
// and end at the text's edge) when there is none.
QString accessibleTextBefore(const QString &text, int offset, QAccessible::TextBoundaryType type,
                             int *start, int *end);
QString accessibleTextAfter(const QString &text, int offset, QAccessible::TextBoundaryType type,
                            int *start, int *end);

// The read-only queries of a widget's text interface, answered from the text
// it reads aloud (accessibleText()): a range of it, its length, the parts at,
// before and after an offset, no attributes. The caret, selections and
// places on the screen are the widget's own.
class AccessibleTextQueries : public QAccessibleTextInterface
{
public:
    QString text(int start, int end) const override;
    int characterCount() const override;
    QString attributes(int offset, int *start, int *end) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                             int *end) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                            int *end) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                         int *end) const override;

protected:
    virtual QString accessibleText() const = 0;
};

// Makes every QLineEdit of the program answer screen readers through the
// queries above (text, caret, selection and editing as a line edit's own).
// Once per program, after the QApplication is made.
void installAccessibleLineEdits();

/*
 * Answers screen readers' questions about a text and gives every QLineEdit an accessible interface
 * built on those answers. spanAt finds the character, word or sentence around one offset. The
 * "at", "before" and "after" functions each call it at most twice and return the text together
 * with its start and end. AccessibleTextQueries runs the same functions on the text a widget reads
 * aloud. AccessibleLineEdit supplies that text as the edit's display text and maps caret,
 * selection and editing onto the QLineEdit. installAccessibleLineEdits registers the factory that
 * creates it.
 */
#include "platform/accessible_text_ui.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTextBoundaryFinder>

namespace {

// A half-open range [start, end) of the text.
struct Span
{
    int start = 0;
    int end = 0;
};

// The part of the given kind around `offset` (0 <= offset <= size): one step
// back and one step forward of a boundary finder, never a loop.
Span spanAt(const QString &text, int offset, QAccessible::TextBoundaryType type)
{
    const int size = int(text.size());
    offset = qBound(0, offset, size);
    switch (type) {
    // At the end of the text there is no character, so the span is empty there.
    case QAccessible::CharBoundary:
        if (offset == size)
            return {size, size};
        return {offset, offset + 1};
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
        // Example with "ab cd" at offset 5: at is 4, which is not a word boundary. The previous
        // boundary is 3 and the next is 5, so the span is {3,5}, "cd". At offset 2, which is a
        // boundary, the span is {2,3}, the space.
        if (size == 0)
            return {};
        // at the end of the text: the part that ends there
        const int at = offset == size ? size - 1 : offset;
        QTextBoundaryFinder finder(type == QAccessible::WordBoundary
                                           ? QTextBoundaryFinder::Word
                                           : QTextBoundaryFinder::Sentence,
                                   text);
        finder.setPosition(at);
        // toPreviousBoundary and toNextBoundary return -1 when there is none. The clamps below
        // turn that into 0 or the text's end.
        int start = finder.isAtBoundary() ? at : int(finder.toPreviousBoundary());
        finder.setPosition(at);
        int end = int(finder.toNextBoundary());
        start = qBound(0, start, at);
        end = end <= at ? size : qMin(end, size);
        return {start, end};
    }
    // These kinds, and any unknown kind, answer the whole text.
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::NoBoundary:
        break;
    }
    return {0, size};
}

// Writes both offsets and returns the text between them. An empty span {} gives "" with start and
// end at 0.
QString answer(const QString &text, Span span, int *start, int *end)
{
    *start = span.start;
    *end = span.end;
    return text.mid(span.start, span.end - span.start);
}

} // namespace

QString accessibleTextAt(const QString &text, int offset, QAccessible::TextBoundaryType type,
                         int *start, int *end)
{
    return answer(text, spanAt(text, offset, type), start, end);
}

QString accessibleTextBefore(const QString &text, int offset, QAccessible::TextBoundaryType type,
                             int *start, int *end)
{
    const Span here = spanAt(text, offset, type);
    // Nothing comes before a part that starts at 0.
    if (here.start <= 0)
        return answer(text, {}, start, end);
    // Asks for the part that holds the character just before this one. Its end is cut at
    // here.start. Example with "ab cd" at offset 4: here is {3,5}, and the span at 2 is {2,3}, the
    // space.
    const Span before = spanAt(text, here.start - 1, type);
    return answer(text, {before.start, qMin(before.end, here.start)}, start, end);
}

QString accessibleTextAfter(const QString &text, int offset, QAccessible::TextBoundaryType type,
                            int *start, int *end)
{
    const int size = int(text.size());
    const Span here = spanAt(text, offset, type);
    // Nothing comes after a part that reaches the end. The answer is an empty span at the text's
    // size.
    if (here.end >= size)
        return answer(text, {size, size}, start, end);
    const Span after = spanAt(text, here.end, type);
    // Example with "ab cd" at offset 0: here is {0,2}. The span at 2 is {2,3}, so the answer is
    // the space.
    return answer(text, {qMax(after.start, here.end), after.end}, start, end);
}

namespace {

// A line edit as screen readers see it: the text, caret, selection and
// editing of the widget itself, the boundary queries of this file.
class AccessibleLineEdit : public QAccessibleWidget,
                           public AccessibleTextQueries,
                           public QAccessibleEditableTextInterface
{
public:
    explicit AccessibleLineEdit(QLineEdit *edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    { }

    // Both text interfaces are answered by this object. Every other interface comes from the
    // widget base.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shownText();
        // Without an accessible name, the placeholder text names the field.
        if (t == QAccessible::Name) {
            const QString name = QAccessibleWidget::text(t);
            return name.isEmpty() ? edit()->placeholderText() : name;
        }
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        // A read-only edit's value is not changed here but passed to the base.
        if (t == QAccessible::Value && !edit()->isReadOnly())
            edit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        // Any echo mode other than Normal counts as a password field.
        s.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        s.focusable = edit()->focusPolicy() != Qt::NoFocus;
        return s;
    }

    // text
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        // A line edit has at most one selection, so only index 0 is answered. Any other index
        // gives 0,0.
        if (index != 0 || !edit()->hasSelectedText())
            return;
        *start = int(edit()->selectionStart());
        *end = *start + int(edit()->selectedText().size());
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        // Both ends are clamped to the text before the length end - start is passed on.
        const int size = characterCount();
        start = qBound(0, start, size);
        end = qBound(0, end, size);
        edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    using AccessibleTextQueries::text;
    // Other characters are placed relative to the caret rectangle, so the caret itself never
    // moves. The width is that of the character at the offset, and zero at the end.
    QRect characterRect(int offset) const override
    {
        // measured from the caret's place, the caret left where it is
        const QLineEdit *e = edit();
        const QString t = shownText();
        offset = qBound(0, offset, int(t.size()));
        const QFontMetrics fm = e->fontMetrics();
        const QRect caret = e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = caret.x() + fm.horizontalAdvance(t.left(offset)) -
                      fm.horizontalAdvance(t.left(e->cursorPosition()));
        const int width = offset < t.size() ? fm.horizontalAdvance(t.at(offset)) : 0;
        return QRect(e->mapToGlobal(QPoint(x, caret.y())), QSize(width, caret.height()));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        // The global point is mapped into the edit before being turned into an offset.
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    // Moving the caret to start lets the edit scroll that place into view.
    void scrollToSubstring(int start, int) override { edit()->setCursorPosition(start); }

    // editable text
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString &text) override
    {
        // Read-only edits ignore all three editing calls.
        if (edit()->isReadOnly())
            return;
        const int size = characterCount();
        start = qBound(0, start, size);
        // end is clamped to at least start, so a reversed range replaces nothing and just inserts
        // the text.
        end = qBound(start, end, size);
        QString t = edit()->text();
        t.replace(start, end - start, text);
        edit()->setText(t);
        // The caret is left just after the inserted text.
        edit()->setCursorPosition(start + int(text.size()));
    }

protected:
    QString accessibleText() const override { return shownText(); }

private:
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
    // what the screen shows: a password field gives its echo characters
    QString shownText() const { return edit()->displayText(); }
};

QAccessibleInterface *lineEditAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("QLineEdit"))
        if (auto *edit = qobject_cast<QLineEdit *>(object))
            return new AccessibleLineEdit(edit);
    return nullptr;
}

} // namespace

void installAccessibleLineEdits()
{
    // The static initialiser runs once, so repeated calls never register the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(lineEditAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

QString AccessibleTextQueries::text(int start, int end) const
{
    const QString t = accessibleText();
    const int size = int(t.size());
    start = qBound(0, start, size);
    // A negative end means up to the end of the text. Otherwise end is kept between start and the
    // size.
    end = end < 0 ? size : qBound(start, end, size);
    return t.mid(start, end - start);
}

int AccessibleTextQueries::characterCount() const
{
    return int(accessibleText().size());
}

QString AccessibleTextQueries::attributes(int offset, int *start, int *end) const
{
    *start = *end = offset;
    return QString();
}

QString AccessibleTextQueries::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                                int *start, int *end) const
{
    return accessibleTextBefore(accessibleText(), offset, type, start, end);
}

QString AccessibleTextQueries::textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                               int *start, int *end) const
{
    return accessibleTextAfter(accessibleText(), offset, type, start, end);
}

QString AccessibleTextQueries::textAtOffset(int offset, QAccessible::TextBoundaryType type,
                                            int *start, int *end) const
{
    return accessibleTextAt(accessibleText(), offset, type, start, end);
}

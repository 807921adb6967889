/*
 * Shows a hidden label beside one answer box at a time, keeping that box, a copy of its answer and
 * the box's own accessible description. showBeside dismisses any earlier note, places the new one
 * with notePlace and appends its text to the box's description. boxShows compares the box's
 * current answer cell by cell and dismisses on any difference, and dismiss gives the description
 * back.
 */
#include "grading/ui/value_note.h"

#include "grading/page_rules.h"
#include "grading/value_check.h"

#include <QAccessible>
#include <algorithm>

namespace {

constexpr int kNoteWidth = 240; // pixels; the text wraps

// Answers match only at equal length with every cell agreeing in symbol, level, exponent and
// inRoot; other cell fields are ignored.
bool sameContent(std::span<const AnswerCell> a, const QList<AnswerCell> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const AnswerCell &x, const AnswerCell &y) {
                          return x.symbol == y.symbol && x.level == y.level &&
                                 x.exponent == y.exponent && x.inRoot == y.inRoot;
                      });
}

} // namespace

ValueNote::ValueNote(QWidget *page) : QLabel(page)
{
    setObjectName(QStringLiteral("ValueNote"));
    setText(QString::fromUtf8(kSameValueNote));
    setAccessibleName(QString::fromUtf8(kSameValueNote));
    setWordWrap(true);
    setFrameShape(QFrame::Box);
    setMargin(4);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE0));
    p.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    setPalette(p);
    QFont f = font();
    f.setPointSizeF(10);
    f.setBold(false);
    setFont(f);
    // Clicks pass through the note to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void ValueNote::showBeside(QWidget *box, std::span<const AnswerCell> answer,
                           const QList<QRect> &keepClear)
{
    // Dismissing first restores the previous box's description before this one is saved, so note
    // text never stacks.
    dismiss();
    if (!box || !parentWidget())
        return;
    m_box = box;
    m_answer = QList<AnswerCell>(answer.begin(), answer.end());
    // The height follows the text wrapped at the fixed width.
    const QSize size(kNoteWidth, heightForWidth(kNoteWidth));
    setGeometry(notePlace(box->geometry(), size, parentWidget()->rect(), keepClear));
    m_boxDescription = box->accessibleDescription();
    box->setAccessibleDescription(
            m_boxDescription.isEmpty() ? text() : m_boxDescription + QLatin1Char(' ') + text());
    raise();
    show();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void ValueNote::boxShows(QWidget *box, std::span<const AnswerCell> answer)
{
    // m_box is a QPointer, so a destroyed box reads as null and nothing happens.
    if (m_box && box == m_box && !sameContent(answer, m_answer))
        dismiss();
}

void ValueNote::dismiss()
{
    if (m_box)
        m_box->setAccessibleDescription(m_boxDescription);
    m_box = nullptr;
    m_boxDescription.clear();
    m_answer.clear();
    hide();
}

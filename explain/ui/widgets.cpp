/*
 * Provides the small widget helpers of the explanation windows: lit or resting button colours, the
 * button font, Escape to close, Enter acting as Space on buttons, and DocumentArea, a read-only
 * rich-text view. DocumentArea finds the next or previous term on Tab and Shift+Tab with
 * findLinkRun, which reads per-character colours through documentColourAt. Clicks, Enter, Space
 * and pointer moves only emit signals; other code decides what they open. documentColourAt packs a
 * fragment's foreground colour as 0x00BBGGRR, so it can be compared with the platform's colour
 * constants.
 */
#include "explain/ui/widgets.h"

#include "platform/app_setup_ui.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "explain/term_links.h"
#include "platform/colour_ui.h"
#include "platform/key_colours.h"
#include "platform/twips.h"

#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>

void setButtonLit(QPushButton *button, bool lit)
{
    if (!button)
        return;
    // The state is kept as a property so that isButtonLit can read it back without parsing the
    // style sheet.
    button->setProperty("lit", lit);
    button->setStyleSheet(QStringLiteral("background-color: %1;")
                                  .arg(colourFromBgr(lit ? kColourKeyLit : kColourKeyRest).name()));
}

bool isButtonLit(const QPushButton *button)
{
    return button && button->property("lit").toBool();
}

QFont buttonFont()
{
    QFont f(installedFamily(QStringLiteral("ＭＳ Ｐ明朝")));
    f.setPointSizeF(14.25);
    f.setBold(true);
    return f;
}

bool closeOnEscape(QWidget *window, QKeyEvent *event)
{
    // Only a bare Escape counts; Shift+Escape or Ctrl+Escape is left to the caller.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
        return false;
    event->accept();
    window->close();
    return true;
}

DocumentArea::DocumentArea(bool explanationWindow, QWidget *parent)
    : QTextEdit(parent), m_explanationWindow(explanationWindow)
{
    setReadOnlyWithCaret();
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setUndoRedoEnabled(false);
    // Screen readers read the document through the text edit's own text.
    setAccessibleName(explanationWindow ? QStringLiteral("解説の本文")
                                        : QStringLiteral("用語の説明"));
    // Any mouse button's release is a term click: no menu takes it away.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void DocumentArea::setReadOnlyWithCaret()
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

bool DocumentArea::event(QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        // Shift is allowed because Shift+Tab arrives as Backtab; Ctrl+Tab and Alt+Tab pass
        // through.
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Tab is caught here because QWidget::event uses Tab for focus changes before
        // keyPressEvent runs. When no term is found, the event falls through, so the focus moves
        // on past the last term.
        if (plain && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            selectTerm(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier)))
            return true;
    }
    return QTextEdit::event(e);
}

bool DocumentArea::selectTerm(bool forward)
{
    const QTextDocument *doc = document();
    const QTextCursor now = textCursor();
    // The search goes forward from the selection's end and backward from its start, so a second
    // Tab does not find the term that is already selected.
    const LinkRun run =
            findLinkRun([doc](int p) { return documentColourAt(doc, p); }, doc->characterCount(),
                        forward ? now.selectionEnd() : now.selectionStart(), forward);
    // A negative start means no term lies in that direction.
    if (run.start < 0)
        return false;
    QTextCursor c(document());
    c.setPosition(run.start);
    c.setPosition(run.end, QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
    return true;
}

void DocumentArea::keyPressEvent(QKeyEvent *e)
{
    const bool open =
            e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
    // Ctrl and Alt combinations go to QTextEdit, so shortcuts such as copy keep working.
    if (open && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        e->accept();
        emit termActivated();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

void DocumentArea::mouseMoveEvent(QMouseEvent *e)
{
    QTextEdit::mouseMoveEvent(e);
    emit pointerMoved(e->position().toPoint());
}

void DocumentArea::mouseReleaseEvent(QMouseEvent *e)
{
    // The base handler runs first so the selection is updated before listeners read it.
    QTextEdit::mouseReleaseEvent(e);
    emit termActivated();
}

static qint64 formatColour(const QTextCharFormat &f)
{
    if (!f.hasProperty(QTextFormat::ForegroundBrush))
        return 0; // automatic colour: black
    const QColor c = f.foreground().color();
    // Pure red (255,0,0) gives 0x0000FF, which is 255.
    return (qint64(c.blue()) << 16) | (qint64(c.green()) << 8) | qint64(c.red());
}

qint64 documentColourAt(const QTextDocument *doc, int pos, QChar *ch)
{
    if (ch)
        *ch = QChar();
    if (!doc || pos < 0 || pos >= doc->characterCount())
        return -1;
    const QTextBlock block = doc->findBlock(pos);
    if (!block.isValid())
        return -1;
    // A block's length counts its separator: a block at 10 with length 6 holds text at 10..14 and
    // its separator at 15.
    if (pos >= block.position() + block.length() - 1) {
        // A paragraph end is never part of a term, whatever format the
        // block carries.
        if (ch)
            *ch = QChar::ParagraphSeparator;
        return 0;
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (pos >= frag.position() && pos < frag.position() + frag.length()) {
            if (ch)
                *ch = frag.text().at(pos - frag.position());
            return formatColour(frag.charFormat());
        }
    }
    return -1;
}

namespace {

// Turns Enter and Return on a focused push button into the space bar.
class EnterAsSpace : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        // KeypadModifier is tolerated so that keypad Enter counts; any other modifier leaves the
        // key alone.
        if (!button || !button->hasFocus() || key->modifiers() & ~Qt::KeypadModifier ||
            (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            return false;
        // The event keeps its original type, so a press only presses the button and a release
        // clicks it.
        QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                        key->isAutoRepeat());
        QCoreApplication::sendEvent(button, &space);
        return true;
    }
};

} // namespace

void enterActsAsSpace(QWidget *window)
{
    // The filter is parented to the window and dies with it. Only buttons that exist at the time
    // of this call get the filter.
    auto *filter = new EnterAsSpace(window);
    for (QPushButton *b : window->findChildren<QPushButton *>())
        b->installEventFilter(filter);
}

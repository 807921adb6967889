#pragma once
// Small widget helpers shared by the explanation windows.
#include "platform/twips.h"

#include <QPushButton>
#include <QTextEdit>
#include <functional>

class QKeyEvent;

// Button colours: lit kColourKeyLit (light yellow), resting kColourKeyRest
// (grey), platform/key_colours.h.
void setButtonLit(QPushButton *button, bool lit);
bool isButtonLit(const QPushButton *button);
QFont buttonFont(); // "ＭＳ Ｐ明朝" 14.25 pt bold

// Every push button inside `window` acts on Enter and Return
// while it has the focus exactly as on the space bar: pressed on the key's
// press, clicked on its release.
void enterActsAsSpace(QWidget *window);

// Escape without modifiers closes `window` as its close button does; true
// when it did (called from the window's keyPressEvent).
bool closeOnEscape(QWidget *window, QKeyEvent *event);

// The document area of the explanation and term windows: read-only rich
// text whose red terms are links. What the pupil does on a term is told by
// signals; the explanations (explain/ui/explanations.h) act on them.
class DocumentArea : public QTextEdit
{
    Q_OBJECT
public:
    DocumentArea(bool explanationWindow, QWidget *parent);
    bool inExplanationWindow() const { return m_explanationWindow; }
    // Read-only, with a caret the arrow keys move (so that a screen reader
    // reads on); a read-only text edit of its own has none.
    void setReadOnlyWithCaret();

signals:
    // A mouse button released, or Enter or Space pressed: the term at the
    // selection is to be opened (when the selection is on one).
    void termActivated();
    // The pointer moved over the text (viewport coordinates): the pointer
    // shape is to show whether a term is under it.
    void pointerMoved(QPoint pos);

protected:
    // The keyboard: the caret moves through the text; Tab and Shift+Tab
    // select the next and the previous term (past the last one the focus
    // moves on), Enter or Space opens the selected term.
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool selectTerm(bool forward);
    bool m_explanationWindow;
};

// Packed 0x00BBGGRR colour of character `pos` of the document, -1 when
// there is none; also its character.
qint64 documentColourAt(const QTextDocument *doc, int pos, QChar *ch = nullptr);

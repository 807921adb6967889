#pragma once
// Small widget helpers shared by the explanation windows.
#include <QPushButton>
#include <QTextEdit>
#include <functional>

class Explanations;

// Button colours: lit &HC0FFFF (light yellow), resting &HC0C0C0 (grey).
void setButtonLit(QPushButton *button, bool lit);
bool isButtonLit(const QPushButton *button);
QFont buttonFont(); // "ＭＳ Ｐ明朝" 14.25 pt bold
int px(int twips);  // twips to logical pixels

// Every push button inside `window` acts on Enter and Return
// while it has the focus exactly as on the space bar: pressed on the key's
// press, clicked on its release.
void enterActsAsSpace(QWidget *window);

// The document area of the explanation and term windows: read-only rich
// text whose red terms are links.
class DocumentArea : public QTextEdit
{
    Q_OBJECT
public:
    DocumentArea(Explanations &owner, bool explanationWindow, QWidget *parent);
    bool inExplanationWindow() const { return explanationWindow_; }

protected:
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    Explanations &owner_;
    bool explanationWindow_;
};

// Packed 0x00BBGGRR colour of character `pos` of the document, -1 when
// there is none; also its character.
qint64 documentColourAt(const QTextDocument *doc, int pos, QChar *ch = nullptr);

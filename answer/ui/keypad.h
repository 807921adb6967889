#pragma once
// The on-screen keypad of the answer editor, as three button sets that a main
// window places in its bars:
//   letterBar()  - "a".."z" keys, a blank spacer, "0".."9", "."
//   capitalBar() - "A".."Z" (no I, J, U, V, W) and the blank key that inserts
//                  the last chosen symbol again
//   symbolBar()  - symbols, arrows, writing positions, exponent, roots,
//                  "全消し", "１字消し", "書き込み" (two rows)
// Every key is pressed by its name (pressKeypadKey, answer/keypad_keys.h). The Keypad is also the
// editor's KeypadIndicators: key colours, the exponent key's picture, the
// fraction keys' visibility and the blink timer (a QTimer owned by the main
// window; connect its timeout to AnswerEditor::blinkCaret()).
//
// Usage:
//     Keypad keypad(editor);                    // editor.keypad = &keypad
//     keypad.setBlinkTimer(&timer1);            // 500 ms, owned by the window
//     bar2->layout()->addWidget(keypad.letterBar()); ...
// Sizes are in pixels of the bars' design (15 twips per pixel). A bar may be
// built after the editor has set indicators: it shows them as set.
#include "answer/editor.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QPushButton;
class QTimer;
class QWidget;

class Keypad : public QObject, public KeypadIndicators
{
    Q_OBJECT
public:
    explicit Keypad(AnswerEditor &editor, QObject *parent = nullptr);
    ~Keypad() override;

    QWidget *letterBar();
    QWidget *capitalBar();
    QWidget *symbolBar();
    QPushButton *button(const QString &name) const;   // by key name, or null
    QPushButton *button(EditorCommand command) const; // the key running it, or null

    void setBlinkTimer(QTimer *timer);

    // KeypadIndicators
    void setKeyColour(KeypadKey key, quint32 bgr) override;
    void setExponentPicture(const QString &bitmapPath) override;
    void setBlinkTimerEnabled(bool on) override;
    bool blinkTimerEnabled() const override;
    void setFractionKeysVisible(bool visible) override;
    void startKeyLightTimer(int ms) override;
    void stopKeyLightTimer() override;

    static QString keyName(KeypadKey key);

signals:
    void keyPressed(const QString &name); // after the editor ran it

private:
    QPushButton *addKey(QWidget *bar, const QString &name, const QString &caption, int leftTwips,
                        int topTwips, int wTwips, int hTwips, double points,
                        const QString &tip = QString(), bool bold = true);
    void pressed(const QString &name);
    AnswerEditor &m_editor;
    QPointer<QWidget> m_letterBar;
    QPointer<QWidget> m_capitalBar;
    QPointer<QWidget> m_symbolBar;
    QHash<QString, QPushButton *> m_buttons;
    int m_unnamedKeys = 0;
    QPointer<QTimer> m_blinkTimer;
    QTimer *m_keyLightTimer = nullptr;
    bool m_blinkOn = false;
    // The indicators asked for so far, kept for a bar built later.
    QHash<QString, quint32> m_keyColours;
    QString m_exponentPicture;
    bool m_fractionKeysVisible = true;
};

// Sets a push button's background to an &HBBGGRR colour.
void setButtonBackground(QPushButton *button, quint32 bgr);
// The Japanese name screen readers say for a key ("平方根" for "√").
QString keypadKeyAccessibleName(const QString &name);

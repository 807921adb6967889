/*
 * Test doubles that record what the answer editor draws and lights, plus a fixture that wires an
 * editor to them. RecordingSurface keeps every text and line together with the colour and size in
 * force, and renders them as short strings for comparison. RecordingKeypad keeps the last state of
 * each keypad indicator. EditorFixture builds one page of eight boxes, starts it and selects box
 * 0; run then drives the editor from a space-separated script.
 */
#pragma once
// Recording doubles and a small page of answer boxes for the editor tests.
#include "answer/keypad_keys.h"
#include "answer/editor.h"
#include "platform/messagebox.h"

#include <QHash>
#include <QStringList>
#include <memory>

struct RecordingSurface : AnswerSurface
{
    // One drawing call. A 't' op uses text, x1 and y1; an 'l' op uses all four coordinates.
    struct Op
    {
        char kind; // 't' text, 'l' line
        double x1, y1, x2, y2;
        QString text;
        quint32 colour;
        int points;
    };
    QList<Op> ops;
    // clear() empties ops, so ops hold only what was drawn since the last clear; clears counts how
    // often that happened.
    int clears = 0;
    int focusTaken = 0;
    bool visible = true;
    // The colour and size set last, copied into each text op when it is recorded.
    quint32 colour = 0;
    int points = 0;

    void clear() override
    {
        ops.clear();
        ++clears;
    }
    void setFont(const QString &, bool, int p) override { points = p; }
    void setDrawColour(quint32 bgr) override { colour = bgr; }
    void drawText(double x, double y, const QString &t) override
    {
        ops.append({'t', x, y, 0, 0, t, colour, points});
    }
    void drawLine(double x1, double y1, double x2, double y2, quint32 bgr) override
    {
        // A line keeps its own colour argument, not the one from setDrawColour, but it does take
        // the current size.
        ops.append({'l', x1, y1, x2, y2, QString(), bgr, points});
    }
    bool isVisible() const override { return visible; }
    void takeFocus() override { ++focusTaken; }

    // "2@15,12" per text, with "/b" for blue and ":14" for a size other than 16.
    QStringList texts() const
    {
        QStringList out;
        for (const Op &o : ops)
            if (o.kind == 't') {
                // For example, text "2" at (15, 12) in blue at size 14 gives "2@15,12/b:14", and
                // black at size 16 gives "2@15,12".
                QString s = QStringLiteral("%1@%2,%3").arg(o.text).arg(o.x1).arg(o.y1);
                if (o.colour == kColourBlue)
                    s += QStringLiteral("/b");
                if (o.points != 16)
                    s += QStringLiteral(":%1").arg(o.points);
                out << s;
            }
        return out;
    }
    // Lines of a colour as "x1,y1-x2,y2" (rounded to 0.01).
    QStringList lines(quint32 bgr) const
    {
        QStringList out;
        for (const Op &o : ops)
            if (o.kind == 'l' && o.colour == bgr)
                out << QStringLiteral("%1,%2-%3,%4")
                                .arg(qRound(o.x1 * 100) / 100.0)
                                .arg(qRound(o.y1 * 100) / 100.0)
                                .arg(qRound(o.x2 * 100) / 100.0)
                                .arg(qRound(o.y2 * 100) / 100.0);
        return out;
    }
};

struct RecordingKeypad : KeypadIndicators
{
    // The last colour set for each key; a key that was never set has no entry.
    QHash<KeypadKey, quint32> colours;
    QStringList pictures;
    bool timer = false;
    bool fractionKeys = true;
    // 0 both when the timer was never started and after stopKeyLightTimer.
    int lightTimerMs = 0;
    void setKeyColour(KeypadKey key, quint32 bgr) override { colours[key] = bgr; }
    void setExponentPicture(const QString &path) override { pictures << path; }
    void setBlinkTimerEnabled(bool on) override { timer = on; }
    bool blinkTimerEnabled() const override { return timer; }
    void setFractionKeysVisible(bool v) override { fractionKeys = v; }
    void startKeyLightTimer(int ms) override { lightTimerMs = ms; }
    void stopKeyLightTimer() override { lightTimerMs = 0; }
};

// Page 1 (drillbook) or 4 (tutorial) with eight boxes: even boxes allow
// fractions (1455 x 855 twips), odd boxes do not (2175 x 555).
struct EditorFixture
{
    ScriptedMessageBoxes msgs;
    RecordingKeypad keypad;
    std::array<RecordingSurface, 8> surfaces;
    std::unique_ptr<AnswerEditor> ed;
    int commits = 0;
    int page;

    explicit EditorFixture(const EditorVariant &v = EditorVariant::drillbook(), int pg = 1)
        : page(pg)
    {
        ed = std::make_unique<AnswerEditor>(v, msgs);
        ed->keypad = &keypad;
        ed->programDir = QStringLiteral("/prog");
        // Commits are only counted, so a test can check how many commits a key sequence causes.
        ed->hooks.commit = [this] { ++commits; };
        ed->setCurrentPage(page);
        for (int b = 0; b < 8; ++b) {
            // Box b draws on surfaces[b], which lets surf() find the current box's surface by its
            // index.
            ed->setSurface(page, b, &surfaces[b]);
            if (b % 2 == 0)
                ed->initBox(page, b, 1455, 855);
            else
                ed->initBox(page, b, 2175, 555);
        }
        // The last box is set, the page started and box 0 selected only after all eight boxes
        // exist, so every test starts on box 0 of a started page.
        ed->setLastBox(page, 7);
        ed->startPage(page);
        ed->selectBox(0);
    }

    const AnswerBox &bx() { return ed->current(); }
    RecordingSurface &surf() { return surfaces[ed->currentBox()]; }

    // Space-separated key names; "t:xyz" types text, "k:37" a key release,
    // "ctrl" / "noctrl" the modifier state, "sel:3" clicks box 3.
    void run(const QString &seq)
    {
        // SkipEmptyParts lets a script hold doubled or trailing spaces.
        for (const QString &tok : seq.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (tok.startsWith(QLatin1String("t:")))
                ed->typeText(tok.mid(2));
            else if (tok.startsWith(QLatin1String("k:")))
                ed->keyUp(EditorKey(tok.mid(2).toInt()));
            else if (tok == QLatin1String("ctrl"))
                ed->keyModifiers(true, false);
            else if (tok == QLatin1String("noctrl"))
                ed->keyModifiers(false, false);
            else if (tok.startsWith(QLatin1String("sel:")))
                ed->selectBox(tok.mid(4).toInt());
            else if (!pressKeypadKey(*ed, tok))
                qFatal("unknown key %s", qPrintable(tok));
        }
    }

    // "3d 2n^ +f" : symbol, position letter, ^ exponent, r inRoot, t tallRoot.
    static QString encode(const AnswerBox &b, bool withTall = false)
    {
        QStringList out;
        for (int i = 0; i < b.length; ++i) {
            const AnswerCell &c = b.cells[i];
            // Levels other than the three named ones show as "?", so any other level fails a
            // comparison visibly.
            const QString pos = c.level == CellLevel::Normal        ? QStringLiteral("f")
                                : c.level == CellLevel::Denominator ? QStringLiteral("d")
                                : c.level == CellLevel::Numerator   ? QStringLiteral("n")
                                                                    : QStringLiteral("?");
            // For example, a numerator "2" with an exponent inside a root encodes as "2n^r".
            QString s = c.symbol + pos;
            if (c.exponent)
                s += QLatin1Char('^');
            if (c.inRoot)
                s += QLatin1Char('r');
            // The t flag is written only when asked for, so most expectations can leave tallRoot
            // out.
            if (withTall && c.tallRoot)
                s += QLatin1Char('t');
            out << s;
        }
        return out.join(QLatin1Char(' '));
    }
    QString cells(bool withTall = false) { return encode(bx(), withTall); }
};

/*
 * Draws a laid-out answer box on its AnswerSurface and keeps the caret blinking on it. drawBox
 * clears the surface, then draws each cell in order: its symbol in a colour picked from
 * symbolCode, a fraction bar under numerator and denominator cells, and a root sign or the bar
 * over a root's cells. The caret functions toggle one blue vertical line at the cursor's
 * caret-table entry. The state's drawn-caret fields remember where that line was drawn, so it can
 * be erased in white later.
 */
#include "answer/editor.h"
#include "answer/editor_internal.h"

#include <QStringEncoder>
#include <algorithm>

// Drawing an answer box on its AnswerSurface: the symbols in their colours,
// fraction bars, root signs and the bar over a root's cells, and the
// blinking caret.

using namespace editor_internal;

namespace {

const QString kFont = QStringLiteral("ＭＳ 明朝");

} // namespace

// ---------------------------------------------------------------------------
// A given box, laid out and drawn for its page

void AnswerEditor::layoutAndDraw(int page, int b)
{
    if (page < 0 || page >= kPageWindows)
        return;
    state.currentPage = page;
    setCurrentBox(page, b);
    layoutBox();
    drawBox();
}

// ---------------------------------------------------------------------------
// Symbols, bars and roots

int AnswerEditor::symbolCode(const QString &symbol) const
{
    if (symbol.isEmpty())
        return 0;
    const char16_t u = symbol.at(0).unicode();
    // Only the tutorial variant turns non-ASCII symbols into cp932 codes; every other symbol
    // yields its UTF-16 unit.
    if (!variant.signedCp932Codes || u < 0x80)
        return u;
    // Code page 932: a double-byte character is lead * 256 + trail, read as a
    // 16-bit signed value; a single byte (half-width kana) stays positive.
    QStringEncoder enc("windows-31j");
    const QByteArray bytes = enc.encode(symbol.left(1));
    // A cp932 lead byte is 0x80 or above, so a two-byte symbol comes out negative. drawBox then
    // colours it blue through its below-48 test.
    if (bytes.size() >= 2)
        return qint16(quint16((quint8(bytes[0]) << 8) | quint8(bytes[1])));
    if (bytes.size() == 1)
        return quint8(bytes[0]);
    return u;
}

void AnswerEditor::drawRootSign(AnswerSurface &s, const AnswerCell &c, int slot)
{
    const float x = float(c.x);
    const float y = float(c.y);
    const float w = float(c.width);
    const float h = float(c.height);
    // The sign is four segments through p1..p5. For a plain cell, p4y works out to y − 0.1h, just
    // above the cell's top. A tall root reaches y − 0.755h. An exponent cell stops at y.
    const float p1x = x + w / 6, p1y = y + h / 2;
    const float p2x = p1x + w / 6, p2y = p1y - 0.1f * h;
    float p3x, p3y, p4x, p4y;
    if (c.exponent) {
        p3x = p2x + w / 10;
        p3y = p2y + 0.7f * h;
        p4x = p3x + w / 6;
        p4y = p3y - 1.1f * h;
    } else if (c.inRoot && c.tallRoot) {
        p3x = p2x + w / 12;
        p3y = p2y + 1.05f * h;
        p4x = p3x + w / 4;
        p4y = p3y - 2.205f * h;
    } else {
        p3x = p2x + w / 10;
        p3y = p2y + 0.7f * h;
        p4x = p3x + w / 6;
        p4y = p3y - 1.2f * h;
    }
    const float p5x = x + w;
    const quint32 colour = m_drawColour;
    s.drawLine(p1x, p1y, p2x, p2y, colour);
    s.drawLine(p2x, p2y, p3x, p3y, colour);
    s.drawLine(p3x + 1, p3y, p4x, p4y, colour);
    s.drawLine(p4x, p4y, p5x, p4y, colour);
    // Later inRoot cells read this as the height of their overbar.
    state.rootTopY[slot] = p4y;
}

void AnswerEditor::drawBox()
{
    if (!currentPageVisible())
        return;
    AnswerSurface *s = currentSurface();
    if (!s)
        return;
    AnswerBox &bx = editCurrent();
    // Every root in the box shares this one slot, so each inRoot cell takes its bar height from
    // the root sign drawn last before it.
    const int slot = std::clamp(bx.rootCount, 0, kRootSlots - 1);
    s->clear();
    m_drawColour = kColourBlack;
    s->setDrawColour(m_drawColour);
    for (int i = 0; i < std::clamp(bx.length, 0, kMaxCells); ++i) {
        const AnswerCell &c = bx.cells[i];
        const int code = symbolCode(c.symbol);
        if (!c.symbol.isEmpty()) {
            // Digits (48–57) and codes 65–122 are black; everything else is blue. So "x" (120) is
            // black, while "=" (61), "+" (43) and negative cp932 codes are blue.
            m_drawColour = (code > 122 || code < 48 || (code > 57 && code < 65)) ? kColourBlue
                                                                                 : kColourBlack;
            s->setDrawColour(m_drawColour);
        }
        // Codes above 122 except "|" start 8 units left and are kept inside their cell. "|" is
        // above 122 too, so it is blue, but it is drawn as a comma at its own x.
        const int tx = (code > 122 && c.symbol != QStringLiteral("|")) ? c.x - 8 : c.x;
        s->setFont(kFont, true, c.fontSize);
        if (c.symbol == kRoot)
            drawRootSign(*s, c, slot);
        else if (tx != c.x) // a wide symbol (≦, ≧, ±): inside its own cell
            s->drawTextInCell(tx, c.y, c.symbol, c.x, c.width);
        else if (!c.symbol.isEmpty())
            s->drawText(tx, c.y, c.symbol == QStringLiteral("|") ? QStringLiteral(",") : c.symbol);
        // The colour goes back to black after each cell, so a cell without a symbol draws in
        // black.
        m_drawColour = kColourBlack;
        s->setDrawColour(m_drawColour);
        if (c.level == CellLevel::Numerator || c.level == CellLevel::Denominator) {
            // The two lines at y 0 and 1 lie in the box's vertical middle and form the fraction
            // bar under that cell.
            s->drawLine(c.x, 0, c.x + c.width, 0, kColourBlack);
            s->drawLine(c.x, 1, c.x + c.width, 1, kColourBlack);
        }
        if (c.symbol != kRoot && c.inRoot) {
            const double T = state.rootTopY[slot];
            s->drawLine(c.x, T, c.x + c.width, T, kColourBlue);
        }
    }
    caretRestart();
    giveFocus();
}

// ---------------------------------------------------------------------------
// Caret

bool AnswerEditor::blinkTimerOn() const
{
    return keypad ? keypad->blinkTimerEnabled() : m_blinkTimerFallback;
}

void AnswerEditor::setBlinkTimer(bool on)
{
    m_blinkTimerFallback = on;
    if (keypad)
        keypad->setBlinkTimerEnabled(on);
}

void AnswerEditor::caretRestart()
{
    // With the timer off, the first blink takes the erase branch and hides the caret. With it on
    // again, the second blink draws it fresh at the cursor.
    setBlinkTimer(false);
    blinkCaret();
    setBlinkTimer(true);
    blinkCaret();
}

void AnswerEditor::blinkCaret()
{
    if (!state.editorActive || !editablePage())
        return;
    const AnswerBox &bx = box(state.currentPage, currentBox());
    const int c = std::clamp(bx.cursor, 0, kCellRecords - 1);
    const int cx = bx.caretX[c];
    const int cy = bx.caretY[c];
    const int ch = bx.caretHeight[c];
    // The keypad indicators are updated on every tick, whether the caret is drawn or erased.
    updateIndicators(cx, cy, ch);
    AnswerSurface *s = nullptr;
    if (variant.blinkOnVisiblePage) {
        // The caret's position comes from the current page's box, but it is drawn on the first
        // visible page among 1..4, in that page's current box.
        for (int p = 1; p <= 4 && p < kPageWindows; ++p)
            if (pageVisible(p)) {
                s = surface(p, currentBox(p));
                break;
            }
    } else if (currentPageVisible()) {
        s = currentSurface();
    }
    if (!s)
        return;
    if (blinkTimerOn() && state.caretHidden) {
        s->drawLine(cx, cy, cx, cy + ch, kColourBlue);
        state.drawnCaretX = cx;
        state.drawnCaretY = cy;
        state.drawnCaretHeight = ch;
        state.caretHidden = false;
    } else {
        eraseDrawnCaret(*s);
        state.caretHidden = true;
    }
}

void AnswerEditor::eraseDrawnCaret(AnswerSurface &s) const
{
    // The caret is erased by drawing white over the spot where it was last drawn, not at the
    // cursor.
    s.drawLine(state.drawnCaretX, state.drawnCaretY, state.drawnCaretX,
               state.drawnCaretY + state.drawnCaretHeight, kColourWhite);
}

void AnswerEditor::eraseCaret(int page, int b)
{
    if (AnswerSurface *s = surface(page, b); s && pageVisible(page))
        eraseDrawnCaret(*s);
    state.caretHidden = true;
}

void AnswerEditor::redrawWithCaretAtCursor(int page, int b)
{
    // An empty box is not redrawn. The caret memory still moves to its cursor, so the next erase
    // hits that spot. Drawing also leaves this page and box current.
    if (box(page, b).length >= 1)
        layoutAndDraw(page, b);
    const AnswerBox &bx = box(page, b);
    const int c = std::clamp(bx.cursor, 0, kCellRecords - 1);
    state.drawnCaretX = bx.caretX[c];
    state.drawnCaretY = bx.caretY[c];
    state.drawnCaretHeight = bx.caretHeight[c];
}

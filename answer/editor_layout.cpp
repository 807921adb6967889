/*
 * Lays out one answer box in box units. initBox derives the box's scale and origin from its size
 * in twips and empties it. layoutBox walks the cells left to right, places each on its writing
 * level, and centres each numerator run and denominator run over the other. The caret table then
 * gets a caret at each cell's top-left and one past the last cell. markTallRoots flags a
 * normal-line root sign and the cells it covers when any covered cell sits in a fraction.
 */
#include "answer/editor.h"
#include "answer/editor_internal.h"

#include <algorithm>

// The layout of an answer box: the box's geometry from its size, the place
// and size of every cell on its writing level (normal line, denominator,
// numerator, exponent), the fraction tables, square roots that reach over a
// fraction, and the caret table that follows the cells.

using namespace editor_internal;

// ---------------------------------------------------------------------------
// Box geometry

void AnswerEditor::initBox(int page, int b, int widthTwips, int heightTwips)
{
    AnswerBox &bx = editBox(page, b);
    // Scales are relative to a box of 3012 by 855 twips. A box 855 twips high gets yScale 1 and
    // unitHeight 140, allows fractions (above 0.9), and gets baseY -30 + 6 = -24. One 700 twips
    // high (yScale about 0.82) allows none and gets baseY -25.
    bx.xScale = float(widthTwips) / 3012.0f;
    bx.yScale = float(heightTwips) / 855.0f;
    bx.fractionsAllowed = bx.yScale > 0.9f;
    bx.unitWidth = roundEven(320.0f * bx.xScale);
    bx.unitTop = -70.0f * bx.yScale;
    bx.unitHeight = roundEven(140.0f * bx.yScale);
    bx.startX = roundEven(10.0f * bx.xScale) + 10;
    bx.baseY =
            bx.fractionsAllowed ? roundEven(-30.0f * bx.yScale) + 6 : roundEven(-30.0f * bx.yScale);
    bx.cursor = 0;
    bx.length = 0;
    for (AnswerCell &c : bx.cells)
        c.fontSize = 16;
    // Cell 0 is also the end record of the empty answer, so its level and flags are reset here.
    AnswerCell &c0 = bx.cells[0];
    c0.level = CellLevel::Normal;
    c0.exponent = false;
    c0.inRoot = false;
    c0.tallRoot = false;
    setCaret(bx, 0, bx.startX, bx.baseY, kLevelHeight);
    contentReplaced(page, b);
}

// ---------------------------------------------------------------------------
// Caret table

void AnswerEditor::setCaret(AnswerBox &bx, int c, int x, int y, int h)
{
    // Indices outside 0..50 land on the first or last record instead of past the tables.
    c = std::clamp(c, 0, kCellRecords - 1);
    bx.caretX[c] = x;
    bx.caretY[c] = y;
    bx.caretHeight[c] = h;
}

void AnswerEditor::refreshCaretTable(AnswerBox &bx)
{
    // The caret before cell i stands at that cell's top-left with its height; the caret after the
    // last cell is set by layoutBox.
    for (int i = 0; i < bx.length; ++i)
        setCaret(bx, i, bx.cells[i].x, bx.cells[i].y, bx.cells[i].height);
}

// The caret at the end of the answer, on the level the end record carries.
void AnswerEditor::endCaret(const AnswerBox &bx, int &x, int &y, int &h) const
{
    const int n = bx.length;
    // cells[n] is the end record; layoutBox copies the last cell's level and exponent flag into
    // it, so the end caret stays on the level being written.
    const AnswerCell &e = bx.cells[n];
    x = n == 0 ? bx.startX : bx.cells[n - 1].x + bx.cells[n - 1].width;
    int base = bx.baseY;
    if (e.level == CellLevel::Denominator)
        base = kDenominatorY;
    else if (e.level == CellLevel::Numerator)
        base = kNumeratorY;
    y = e.exponent ? base - kExponentRaise : base;
    h = e.exponent ? kExponentHeight : kLevelHeight;
}

// ---------------------------------------------------------------------------
// Tall roots

void AnswerEditor::markTallRoots(int page, int b)
{
    AnswerBox &bx = editBox(page, b);
    const int L = std::clamp(bx.length, 0, kMaxCells);
    int start = 0;
    int end = 0;
    for (int i = 0; i <= L; ++i) {
        const AnswerCell &c = bx.cells[i];
        if (c.symbol != kRoot || c.level != CellLevel::Normal)
            continue;
        // For √, then a denominator and a numerator cell both inRoot, then a normal cell not
        // inRoot, start becomes 0 and end becomes 2, so cells 0 to 2 are marked.
        bool other = false;
        for (int j = i + 1; j <= L; ++j) {
            if (!bx.cells[j].inRoot) {
                if (other)
                    end = j - 1;
                break;
            }
            if (bx.cells[j].level != CellLevel::Normal) {
                start = i;
                other = true;
            }
        }
        if (start < end)
            for (int m = start; m <= end; ++m)
                bx.cells[m].tallRoot = true;
    }
    contentReplaced(page, b);
}

// ---------------------------------------------------------------------------
// Cells, fractions and exponents

void AnswerEditor::layoutBox()
{
    if (!editablePage())
        return;
    AnswerBox &bx = editCurrent();
    bx.length = std::clamp(bx.length, 0, kMaxCells);
    auto &cell = bx.cells;
    const int W = variant.normalWidth;
    bx.numeratorFirst.fill(0);
    bx.denominatorFirst.fill(0);
    bx.denominatorStartX.fill(0);
    bx.numeratorWidth.fill(0);
    bx.denominatorWidth.fill(0);
    for (AnswerBox &other : (*m_boxes)[state.currentPage])
        other.fractionIndex = 0;
    // k is the index of the fraction being built; it moves on only when a normal-line cell follows
    // a numerator.
    int k = 0;
    const auto placeNormal = [&](AnswerCell &c, int x) {
        c.x = x;
        c.y = bx.baseY;
        c.width = W;
        c.height = kLevelHeight;
        c.fontSize = 16;
    };
    const auto placeLevel = [&](AnswerCell &c, int x, int base) {
        c.x = x;
        if (c.exponent) {
            c.y = base - kExponentRaise;
            c.width = kExponentWidth;
            c.height = kExponentHeight;
            c.fontSize = 10;
        } else {
            c.y = base;
            c.width = W;
            c.height = kLevelHeight;
            c.fontSize = 16;
        }
    };
    // The first cell of the run of `level` cells that ends at cell i, and the
    // run's width.
    const auto runStart = [&](int i, CellLevel level, int *width) {
        int f = i;
        *width = cell[i].width;
        while (f > 0 && cell[f - 1].level == level) {
            --f;
            *width += cell[f].width;
        }
        return f;
    };
    // Cells first+1 .. last placed side by side after cell first.
    const auto packAfter = [&](int first, int last) {
        for (int m = first + 1; m <= last; ++m)
            cell[m].x = cell[m - 1].x + cell[m - 1].width;
    };
    for (int i = 0; i < bx.length; ++i) {
        AnswerCell &c = cell[i];
        const bool kOk = k < kFractions; // a 17th fraction never reaches the tables
        bool normalSize = false;
        if (i == 0 && c.level == CellLevel::Normal) {
            placeNormal(c, bx.startX);
            normalSize = true;
        } else if (i == 0 && c.level == CellLevel::Denominator) {
            c.x = bx.startX;
            c.y = kDenominatorY;
            c.width = W;
            c.height = kLevelHeight;
            c.fontSize = 16;
            normalSize = true;
            if (kOk) {
                bx.denominatorWidth[k] = W;
                bx.denominatorStartX[k] = bx.startX;
            }
        } else if (i > 0 && c.level == CellLevel::Denominator) {
            const AnswerCell &p = cell[i - 1];
            placeLevel(c, p.x + p.width, kDenominatorY);
            normalSize = !c.exponent;
            if (kOk) {
                int sum = 0;
                // Each new denominator cell re-records the whole run, so the table holds the run
                // as it stands after its latest cell.
                const int f = runStart(i, CellLevel::Denominator, &sum);
                bx.denominatorFirst[k] = f;
                bx.denominatorStartX[k] = cell[f].x;
                bx.denominatorWidth[k] = sum;
            }
        } else if (i > 0 && c.level == CellLevel::Numerator) {
            const AnswerCell &p = cell[i - 1];
            placeLevel(c, p.x + p.width, kNumeratorY);
            normalSize = !c.exponent;
            if (kOk) {
                int sum = 0;
                const int f = runStart(i, CellLevel::Numerator, &sum);
                bx.numeratorFirst[k] = f;
                bx.numeratorWidth[k] = sum;
                const int dsx = bx.denominatorStartX[k];
                const int dw = bx.denominatorWidth[k];
                const int nw = bx.numeratorWidth[k];
                // Each numerator cell re-centres the fraction. With a denominator of width 40 at
                // 30, a numerator of width 20 starts at 30 + 20 - 10 = 40. A numerator of width 60
                // starts at 30, and the denominator moves to 30 + 30 - 20 = 40.
                if (nw < dw) {
                    cell[f].x = roundEven(dsx + 0.5 * dw - 0.5 * nw);
                    packAfter(f, i);
                } else {
                    cell[f].x = dsx;
                    packAfter(f, i);
                    // The denominator run ends just before the numerator's first cell, so packing
                    // df..f-1 moves the whole denominator.
                    const int df = bx.denominatorFirst[k];
                    cell[df].x = roundEven(dsx + 0.5 * nw - 0.5 * dw);
                    packAfter(df, f - 1);
                }
            }
        } else if (i > 0 && c.level == CellLevel::Normal) {
            const AnswerCell &p = cell[i - 1];
            if (p.level == CellLevel::Numerator)
                ++k;
            if (c.exponent) {
                c.x = p.x + p.width;
                c.y = bx.baseY - kExponentRaise;
                c.width = kExponentWidth;
                c.height = kExponentHeight;
                c.fontSize = 10;
            } else if (p.level != CellLevel::Numerator) {
                placeNormal(c, p.x + p.width);
                normalSize = true;
            } else {
                // The cell after a fraction clears its widest part. If the numerator ends at 80
                // and the denominator at 100, the scan over earlier cells moves it from 88 to 108.
                int a = p.x + p.width + kFractionGap;
                for (int j = i - 1; j >= 0; --j)
                    if (a < cell[j].x + cell[j].width)
                        a = cell[j].x + cell[j].width + kFractionGap;
                placeNormal(c, a);
                normalSize = true;
            }
        }
        // Exponent cells never set normalSize, so they keep size 10 even for × or ÷.
        if (normalSize && (c.symbol == QStringLiteral("×") || c.symbol == QStringLiteral("÷")))
            c.fontSize = 14;
    }
    // A fraction still open at the end of the answer is not counted in fractionIndex.
    bx.fractionIndex = k;
    refreshCaretTable(bx);
    const int n = bx.length;
    if (n == 0) {
        cell[0].level = CellLevel::Normal;
        cell[0].exponent = false;
        setCaret(bx, 0, bx.startX, bx.baseY, kLevelHeight);
    } else {
        // The end record inherits the last cell's level and exponent flag, so the next cell typed
        // continues on that level.
        cell[n].level = cell[n - 1].level;
        cell[n].exponent = cell[n - 1].exponent;
        setCaret(bx, n, cell[n - 1].x + cell[n - 1].width, cell[n - 1].y, cell[n - 1].height);
    }
    giveFocus();
}

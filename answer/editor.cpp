/*
 * Edits the answer boxes of each page one symbol at a time. Each box holds a cell table, a length,
 * a cursor, fraction and root bookkeeping, and a caret table of positions. Keys, keypad symbols
 * and commands enter through keyPress, writeKeySymbol, keyUp and run, which dispatch to insertion,
 * level changes (normal, denominator, numerator, exponent), roots, caret moves and deletion. An
 * edit changes cell content first, then calls layoutBox and drawBox to derive positions, then
 * places the caret from the laid-out cells. The shared `state` carries the current page, the
 * symbol to write, root mode, the one-step caret flags and the placeholder that a deletion can
 * leave, which holds the pupil in one box until it is filled.
 */
#include "answer/editor.h"
#include "answer/editor_internal.h"

#include <algorithm>
#include <climits>

using namespace editor_internal;

namespace {

// insertSymbol and toggleRoot compare a refusal against this string to show it without an icon, so
// its text must differ from every other refusal text.
const QString msgPending = QStringLiteral("今消した部分に、何か数・文字などを、入力してください。");
const QString msgFinishFraction = QStringLiteral("分数を先に書き上げて下さい。");
const QString msgNoNumToDen =
        QStringLiteral("分子から分母への移動は出来ません。書き直して下さい。");
const QString msgDenFirstWarn = QStringLiteral("注意！　分母から先に書いて下さい。");
const QString msgDenFirst = QStringLiteral("分母から先に書いて下さい。");
const QString msgNoExpFirst = QStringLiteral("注意！　指数から書き始める事は出来ません。");
const QString msgRootInside =
        QStringLiteral("途中では√ははずせません。いったん、削除してください。");
const QString msgDeletePending =
        QStringLiteral("いま消した部分に、何か数・文字などを、先に入力してください。\r\n\r\nまたは"
                       "、「全消し」で全体を消して下さい。");
const QString msgPlaceholderElsewhere = QStringLiteral(
        "今消した部分は、元の解答欄にあります。その解答欄に戻ります。\r\n\r\n今消した部分に、何か数"
        "・文字などを、入力してください。\r\nまたは、「全消し」で全体を消して下さい。");
const QString msgClearAsk = QStringLiteral("今の解答を消してもよろしいですか？");

// The root flags are ignored. moveLeft and moveRight use this test to decide whether a step
// crosses from one writing position to another.
bool sameLevel(const AnswerCell &a, const AnswerCell &b)
{
    return a.level == b.level && a.exponent == b.exponent;
}

// Where a caret writes: the level (None: no level's top), and whether it
// writes an exponent.
struct CaretLevel
{
    CellLevel level = CellLevel::None;
    bool exponent = false;
};

// The caret table keeps positions only: the level is the one whose top
// (or raised exponent top) the caret stands at.
CaretLevel levelOfCaretY(int baseY, int cy)
{
    // Normal is tried first, so if baseY equalled a fraction top the caret would count as normal.
    // Each top is tested plainly and raised by kExponentRaise before the next top: a caret at
    // kDenominatorY - kExponentRaise gives {Denominator, true}.
    const std::pair<CellLevel, int> tops[] = {{CellLevel::Normal, baseY},
                                              {CellLevel::Denominator, kDenominatorY},
                                              {CellLevel::Numerator, kNumeratorY}};
    for (const auto &[level, top] : tops) {
        if (cy == top)
            return {level, false};
        if (cy == top - kExponentRaise)
            return {level, true};
    }
    // A caret that stands at no top gives {None, false}, and callers then keep the level the cell
    // already has.
    return {};
}

// Unlike blankCellAfterAnswer, this also clears tallRoot. It leaves the layout fields (x, y,
// width, height) as they were.
void emptyCell(AnswerCell &c)
{
    c.symbol.clear();
    c.level = CellLevel::Normal;
    c.exponent = false;
    c.inRoot = false;
    c.tallRoot = false;
    c.fontSize = 16;
}

} // namespace

// The function handed to the box table empties each cell of the box it is given, so a box set up
// this way starts on the normal line with no symbol.
AnswerEditor::AnswerEditor(const EditorVariant &v, MessageBoxes &m)
    : variant(v), messages(m), m_boxes(std::make_unique<AnswerBoxTable>([](AnswerBox &bx) {
          for (AnswerCell &c : bx.cells)
              emptyCell(c);
      }))
{ }

// insertRefusal returns this once the box already holds kMaxCells cells.
QString AnswerEditor::tooManyCellsMessage()
{
    return QStringLiteral("これ以上は書き込めません。１つの解答に書ける文字は５０字までです。");
}

// insertRefusal returns this when the answer after the insertion would need more than kFractions
// fractions.
QString AnswerEditor::tooManyFractionsMessage()
{
    return QStringLiteral(
            "これ以上、分数は書き込めません。１つの解答に書ける分数は１６個までです。");
}

// toggleRoot returns this when rootCount has reached kRootSlots - 1, the same cap that
// contentReplaced and toggleRoot keep the count within.
QString AnswerEditor::tooManyRootsMessage()
{
    return QStringLiteral("これ以上、√は書き込めません。１つの解答に書ける√は５個までです。");
}

// ---------------------------------------------------------------------------
// Wiring and tables

void AnswerEditor::setSurface(int page, int b, AnswerSurface *s)
{
    // Out-of-range pages or boxes are ignored without a message, and surface() then answers null
    // for them.
    if (page < 0 || page >= kPageWindows || b < 0 || b >= kBoxesPerPage)
        return;
    m_pages[page].surfaces[b] = s;
}

AnswerSurface *AnswerEditor::surface(int page, int b) const
{
    if (page < 0 || page >= kPageWindows || b < 0 || b >= kBoxesPerPage)
        return nullptr;
    return m_pages[page].surfaces[b];
}

// The function is stored and called each time pageVisible is asked, so visibility follows the page
// as it is at that moment.
void AnswerEditor::setPageVisibility(int page, std::function<bool()> visible)
{
    if (page < 0 || page >= kPageWindows)
        return;
    m_pages[page].visible = std::move(visible);
}

bool AnswerEditor::pageVisible(int page) const
{
    if (page < 0 || page >= kPageWindows)
        return false;
    const auto &q = m_pages[page].visible;
    // A page with no visibility function counts as visible.
    return q ? q() : true;
}

void AnswerEditor::setLastBox(int page, int last)
{
    if (page < 0 || page >= kPageWindows)
        return;
    // Kept within the page, so moveRight and moveDown, which stop at lastBox, never select a box
    // past the page's end.
    m_pages[page].lastBox = std::clamp(last, 0, kBoxesPerPage - 1);
}

int AnswerEditor::lastBox(int page) const
{
    if (page < 0 || page >= kPageWindows)
        return 0;
    return m_pages[page].lastBox;
}

int AnswerEditor::currentBox(int page) const
{
    // An out-of-range page answers box 0 rather than failing.
    if (page < 0 || page >= kPageWindows)
        return 0;
    return m_pages[page].currentBox;
}

void AnswerEditor::setCurrentBox(int page, int b)
{
    if (page < 0 || page >= kPageWindows)
        return;
    // Clamped like lastBox: setCurrentBox(page, 99) makes box kBoxesPerPage - 1 current.
    m_pages[page].currentBox = std::clamp(b, 0, kBoxesPerPage - 1);
    // the page made another box current: a placeholder cannot follow there
    if (state.replacePending &&
        (state.pendingPage != page || state.pendingBox != m_pages[page].currentBox))
        state.replacePending = false;
}

AnswerBox &AnswerEditor::editBox(int page, int b)
{
    // Both indices are clamped, so a bad index reaches an edge box instead of failing: editBox(-1,
    // 99) is box kBoxesPerPage - 1 of page 0. Pages are clamped to kPages, not kPageWindows, so
    // boxes exist for pages that have no window.
    return (*m_boxes)[std::clamp(page, 0, kPages - 1)][std::clamp(b, 0, kBoxesPerPage - 1)];
}

const AnswerBox &AnswerEditor::box(int page, int b) const
{
    return (*m_boxes)[std::clamp(page, 0, kPages - 1)][std::clamp(b, 0, kBoxesPerPage - 1)];
}

// Editing needs the page both within the variant's last page and within the windows in m_pages.
// Every command checks this before it touches surfaces or the current box.
bool AnswerEditor::editablePage() const
{
    return state.currentPage >= 0 &&
           state.currentPage <= std::min(variant.lastPage, kPageWindows - 1);
}

bool AnswerEditor::currentPageVisible() const
{
    return editablePage() && pageVisible(state.currentPage);
}

// Null when the page cannot be edited or no surface was set for its current box.
AnswerSurface *AnswerEditor::currentSurface() const
{
    if (!editablePage())
        return nullptr;
    return surface(state.currentPage, currentBox());
}

void AnswerEditor::giveFocus()
{
    AnswerSurface *s = currentSurface();
    // A hidden surface is given no focus.
    if (s && s->isVisible())
        s->takeFocus();
}

// The cells of a box were replaced (restored, reset, set up again): the
// root count follows the cells, and a placeholder that waited in the box is
// gone with them.
void AnswerEditor::contentReplaced(int page, int b)
{
    // The length is clamped before counting, so a stored length out of range cannot read past the
    // cell table.
    AnswerBox &bx = editBox(page, b);
    const int n = std::clamp(bx.length, 0, kMaxCells);
    int roots = 0;
    for (int i = 0; i < n; ++i)
        if (bx.cells[i].symbol == kRoot)
            ++roots;
    // Capped at kRootSlots - 1, the count at which toggleRoot refuses another root. For example,
    // three root signs count 3 unless the cap is lower.
    bx.rootCount = std::min(roots, kRootSlots - 1);
    if (state.replacePending && state.pendingPage == page && state.pendingBox == b)
        state.replacePending = false;
}

// A placeholder binds the pupil to its box. A click on another box of the
// same page says where the blank is and leaves the pupil in the placeholder's
// box (true: the click is done). A placeholder of another page was left with
// that page and is given up.
bool AnswerEditor::backToPlaceholder(int j)
{
    // Without a waiting placeholder the click proceeds normally.
    if (!state.replacePending)
        return false;
    // The placeholder belongs to a page that is no longer current, so it is dropped and the click
    // proceeds.
    if (state.pendingPage != state.currentPage) {
        state.replacePending = false;
        return false;
    }
    // A click on the placeholder's own box proceeds normally.
    if (j == state.pendingBox)
        return false;
    messages.ask(msgPlaceholderElsewhere, MsgButtons::Ok, MsgIcon::None);
    // selectBox calls back into this method with j equal to pendingBox, which returns false at the
    // check above, so the redirect ends after one step.
    if (currentBox() != state.pendingBox)
        selectBox(state.pendingBox);
    else
        giveFocus();
    return true;
}

void AnswerEditor::pendingRefusal()
{
    // commandBox shows this when a level, exponent or caret command arrives while a placeholder
    // waits.
    messages.ask(msgPending, MsgButtons::Ok, MsgIcon::None);
}

// ---------------------------------------------------------------------------
// Box set-up and content access

void AnswerEditor::startPage(int page)
{
    // a page load replaces every box: a placeholder left anywhere is given up
    state.replacePending = false;
    // Only the fraction width tables are cleared here. Cells, lengths and cursors stay as the page
    // load leaves them.
    for (int b = 0; b < kBoxesPerPage; ++b) {
        AnswerBox &bx = editBox(page, b);
        bx.numeratorWidth.fill(0);
        bx.denominatorWidth.fill(0);
    }
    // Only the page's current box has its fraction index reset to the first fraction.
    editBox(page, currentBox(page)).fractionIndex = 0;
    // The caret starts hidden, and the drawn caret position is moved to the start of box 0 on its
    // base line.
    state.caretHidden = true;
    state.drawnCaretX = box(page, 0).startX;
    state.drawnCaretY = box(page, 0).baseY;
}

// Only the four stored fields are copied; layout fields and tallRoot are left out. The length is
// clamped to 0..kMaxCells.
QList<StoredCell> AnswerEditor::answerCells(int page, int b) const
{
    const AnswerBox &bx = box(page, b);
    QList<StoredCell> out;
    const int n = std::clamp(bx.length, 0, kMaxCells);
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        const AnswerCell &c = bx.cells[i];
        out.append({c.symbol, c.level, c.exponent, c.inRoot});
    }
    return out;
}

void AnswerEditor::restoreCells(int page, int b, const QList<StoredCell> &cells)
{
    AnswerBox &bx = editBox(page, b);
    // Cells beyond kMaxCells are dropped: a list of kMaxCells + 3 cells restores only the first
    // kMaxCells.
    const int n = int(std::min<qsizetype>(cells.size(), kMaxCells));
    for (int i = 0; i < n; ++i) {
        AnswerCell &c = bx.cells[i];
        c.symbol = cells[i].symbol;
        c.level = cells[i].level;
        c.exponent = cells[i].exponent;
        c.inRoot = cells[i].inRoot;
        c.tallRoot = false; // derived again by markTallRoots
    }
    // Every record from the new end up to kCellRecords is emptied, including the end record at
    // index n. Writing at the end therefore starts on the normal line, outside any root.
    for (int i = n; i < kCellRecords; ++i)
        emptyCell(bx.cells[i]);
    bx.length = n;
    // The cursor is put after the last restored cell. contentReplaced then recounts the roots and
    // drops a placeholder that waited in this box.
    bx.cursor = n;
    contentReplaced(page, b);
}

void AnswerEditor::writeCellTable(int page, int b, std::span<const AnswerCell> cells, int length,
                                  int cursor)
{
    AnswerBox &bx = editBox(page, b);
    // Whole cells are copied, layout fields included, up to the shorter of the two tables; any
    // extra input cells are ignored.
    const size_t n = std::min(cells.size(), bx.cells.size());
    std::copy_n(cells.begin(), n, bx.cells.begin());
    setLengthAndCursor(page, b, length, cursor);
}

void AnswerEditor::setLengthAndCursor(int page, int b, int length, int cursor)
{
    AnswerBox &bx = editBox(page, b);
    bx.length = std::clamp(length, 0, kMaxCells);
    // The cursor is clamped to the new length: a length of 3 with a cursor of 7 leaves the cursor
    // at 3.
    bx.cursor = std::clamp(cursor, 0, int(bx.length));
}

void AnswerEditor::resetCursor(int page, int b)
{
    editBox(page, b).cursor = 0;
}

void AnswerEditor::resetBox(int page, int b)
{
    // Clears everything the box holds: cells, counters and all five fraction tables.
    AnswerBox &bx = editBox(page, b);
    for (AnswerCell &c : bx.cells)
        emptyCell(c);
    bx.cursor = 0;
    bx.length = 0;
    bx.fractionIndex = 0;
    bx.rootCount = 0;
    bx.numeratorWidth.fill(0);
    bx.denominatorWidth.fill(0);
    bx.numeratorFirst.fill(0);
    bx.denominatorFirst.fill(0);
    bx.denominatorStartX.fill(0);
    // Caret 0 is put at the box's start on its base line, at normal height.
    setCaret(bx, 0, bx.startX, bx.baseY, kLevelHeight);
    contentReplaced(page, b);
}

// ---------------------------------------------------------------------------
// Symbol input

// Why the next insertion cannot be made, or "" when it can.
QString AnswerEditor::insertRefusal() const
{
    // Checks run in order: the placeholder first, then the cell limit, then the fraction count.
    // The first refusal found is returned.
    const AnswerBox &bx = box(state.currentPage, currentBox());
    const int c = std::clamp(bx.cursor, 0, bx.length);
    // While a placeholder waits, insertSymbol writes into cell c - 1 instead of inserting, so any
    // cursor after the blank may write and only cursor 0 is refused.
    if (state.replacePending)
        return c == 0 ? msgPending : QString();
    if (bx.length >= kMaxCells)
        return tooManyCellsMessage();

    // Position the new cell will take.
    CellLevel pos = bx.cells[c].level;
    // Inside the answer, a caret moved to a level top (by toNormal, toDenominator or toNumerator)
    // decides the level instead of the cell that will be shifted right.
    if (c < bx.length) {
        if (const CaretLevel at = levelOfCaretY(bx.baseY, bx.caretY[c]);
            at.level != CellLevel::None)
            pos = at.level;
    }
    // Fractions the answer would need, counted as the layout counts them.
    int k = 0;
    // The loop walks the answer as it would be after the insertion: cells before c, then the new
    // cell at c, then the old cells shifted by one. Each normal cell that follows a numerator
    // closes one fraction. needed is the number of the highest fraction in use. For example, with
    // cells D N Normal D and a denominator appended, the last two D's fall in fractions 1 and 2,
    // so needed is 2.
    int needed = 0;
    CellLevel prev = CellLevel::None;
    for (int i = 0; i <= bx.length; ++i) {
        CellLevel p = CellLevel::None;
        if (i < c)
            p = bx.cells[i].level;
        else if (i == c)
            p = pos;
        else
            p = bx.cells[i - 1].level;
        // Index 0 cannot close a fraction, since it has nothing before it.
        if (i > 0 && p == CellLevel::Normal && prev == CellLevel::Numerator)
            ++k;
        if (p == CellLevel::Denominator || p == CellLevel::Numerator)
            needed = std::max(needed, k + 1);
        prev = p;
    }
    if (needed > kFractions)
        return tooManyFractionsMessage();
    return QString();
}

void AnswerEditor::insertSymbol()
{
    if (!editablePage())
        return;
    AnswerBox &bx = editCurrent();
    // Length and cursor are clamped first, because everything below indexes cells with them.
    bx.length = std::clamp(bx.length, 0, kMaxCells);
    bx.cursor = std::clamp(bx.cursor, 0, bx.length);
    const QString refusal = insertRefusal();
    if (!refusal.isEmpty()) {
        messages.ask(refusal, MsgButtons::Ok,
                     refusal == msgPending ? MsgIcon::None : MsgIcon::Exclamation);
        return;
    }
    int &c = bx.cursor;

    // Fills the blank that deleteOne left at c - 1 instead of inserting, so the length and cursor
    // stay the same. The caret goes to the right edge of the filled cell once it has been laid
    // out.
    if (state.replacePending) {
        state.replacePending = false;
        bx.cells[c - 1].symbol = state.pendingSymbol;
        layoutBox();
        drawBox();
        bx.caretX[c] = bx.cells[c - 1].x + bx.cells[c - 1].width;
        bx.caretY[c] = bx.cells[c - 1].y;
        return;
    }

    // Appending: the end record already carries the level and exponent chosen by the level
    // commands, so writing the symbol into it makes it the new last cell.
    if (c == bx.length) {
        bx.cells[c].symbol = state.pendingSymbol;
        c += 1;
        // The new end record inherits the root flags, so writing continues inside an open root
        // until toggleRoot, toNormal or toNumerator closes it.
        bx.cells[c].inRoot = bx.cells[c - 1].inRoot;
        bx.cells[c].tallRoot = bx.cells[c - 1].tallRoot;
        bx.length = c;
        layoutBox();
        drawBox();
        giveFocus();
        return;
    }

    // Inside the answer.
    if (c > 0) {
        if (bx.cells[c - 1].inRoot && bx.cells[c].inRoot)
            state.rootMode = true;
        else if (!bx.cells[c - 1].inRoot)
            state.rootMode = false;
    }
    // Shifts from the end record down to c, one place right. insertRefusal has already ensured
    // length < kMaxCells, so the highest target is at most index kMaxCells.
    for (int i = bx.length; i >= c; --i)
        copyCellContent(bx.cells[i + 1], bx.cells[i]);
    AnswerCell &n = bx.cells[c];
    n.symbol = state.pendingSymbol;
    // cells[c] still holds its old content after the shift. Unless the caret stands at a level
    // top, the new cell keeps that old cell's level and exponent.
    if (const CaretLevel at = levelOfCaretY(bx.baseY, bx.caretY[c]); at.level != CellLevel::None) {
        n.level = at.level;
        n.exponent = at.exponent;
    }
    n.inRoot = state.rootMode;
    n.tallRoot = state.rootMode;
    bx.length += 1;
    c += 1;
    layoutBox();
    drawBox();
    const AnswerCell &w = bx.cells[c - 1];
    setCaret(bx, c, w.x + w.width, w.y, w.height);
    giveFocus();
    // Root mode lasts for one interior insertion only.
    state.rootMode = false;
}

// ---------------------------------------------------------------------------
// Writing positions

AnswerBox *AnswerEditor::commandBox()
{
    // Null in two cases: the current page is not visible, or a placeholder waits, in which case
    // the pending refusal is shown first.
    if (!currentPageVisible())
        return nullptr;
    if (state.replacePending) {
        pendingRefusal();
        return nullptr;
    }
    return &editCurrent();
}

void AnswerEditor::toNormal()
{
    AnswerBox *box = commandBox();
    if (!box)
        return;
    AnswerBox &bx = *box;
    const int c = std::clamp(bx.cursor, 0, bx.length);
    const int k = std::clamp(bx.fractionIndex, 0, kFractions - 1);
    // The end record has no cell yet, so leaving a fraction sets its level here. Inside the
    // answer, only the caret moves, and the next insertion takes the level from the caret's y.
    if (c == bx.length) {
        AnswerCell &end = bx.cells[c];
        // When leaving a numerator, the root is also closed if the nearest root sign behind is in
        // the numerator. A root sign on the normal line keeps the root open; non-root cells are
        // skipped.
        if (variant.rootEntry && c > 0 && bx.cells[c - 1].level == CellLevel::Numerator &&
            end.inRoot) {
            for (int j = c - 1; j >= 0; --j) {
                const AnswerCell &r = bx.cells[j];
                if (r.symbol != kRoot)
                    continue;
                if (r.level == CellLevel::Normal)
                    break;
                if (r.level == CellLevel::Numerator) {
                    end.inRoot = false;
                    end.tallRoot = false;
                    state.rootMode = false;
                    break;
                }
            }
        }
        // A fraction whose denominator has width but whose numerator is still empty cannot be
        // left.
        if (bx.denominatorWidth[k] >= 1 && bx.numeratorWidth[k] == 0) {
            messages.ask(msgFinishFraction, MsgButtons::Ok, MsgIcon::None);
        } else if (c > 0) {
            const AnswerCell &p = bx.cells[c - 1];
            int x = p.x + p.width;
            // After a fraction, the normal line resumes right of everything written so far. For
            // example, with a denominator ending at x 120 and a numerator ending at 100, the caret
            // goes to 120.
            if (p.level == CellLevel::Denominator || p.level == CellLevel::Numerator) {
                x = INT_MIN;
                for (int i = 0; i < c; ++i)
                    x = std::max(x, bx.cells[i].x + bx.cells[i].width);
            }
            end.level = CellLevel::Normal;
            end.exponent = false;
            setCaret(bx, c, x, bx.baseY, kLevelHeight);
        } else {
            end.level = CellLevel::Normal;
            end.exponent = false;
            bx.caretY[0] = bx.baseY;
            bx.caretHeight[0] = kLevelHeight;
        }
    } else {
        bx.caretY[c] = bx.baseY;
        bx.caretHeight[c] = kLevelHeight;
    }
    giveFocus();
}

void AnswerEditor::toDenominator()
{
    AnswerBox *box = commandBox();
    if (!box)
        return;
    AnswerBox &bx = *box;
    const int c = std::clamp(bx.cursor, 0, bx.length);
    if (c > 0) {
        AnswerCell &here = bx.cells[c];
        // Starting a denominator right after a normal cell inside a root makes the root tall.
        // Cells are marked from c back to the nearest root sign, including that sign. The j < c
        // test keeps the loop from stopping at c itself.
        if (bx.cells[c - 1].level == CellLevel::Normal && here.inRoot && here.symbol != kRoot) {
            for (int j = c; j >= 0; --j) {
                bx.cells[j].tallRoot = true;
                if (j < c && bx.cells[j].symbol == kRoot)
                    break;
            }
        } else {
            here.tallRoot = false;
        }
    }
    // Inside the answer, only the caret moves to the denominator top; the next insertion takes the
    // level from it.
    if (c < bx.length) {
        bx.caretY[c] = kDenominatorY;
        bx.caretHeight[c] = kLevelHeight;
    } else if (c == 0) {
        AnswerCell &end = bx.cells[0];
        end.level = CellLevel::Denominator;
        end.exponent = false;
        setCaret(bx, 0, bx.startX, kDenominatorY, kLevelHeight);
    } else {
        const AnswerCell &p = bx.cells[c - 1];
        AnswerCell &end = bx.cells[c];
        // Three cases: already on the denominator line (not its exponent), nothing changes; coming
        // from a numerator is refused; otherwise the denominator starts at the right edge of the
        // last cell.
        if (p.level == CellLevel::Denominator && !p.exponent) {
            // already writing the denominator
        } else if (p.level == CellLevel::Numerator) {
            messages.ask(msgNoNumToDen, MsgButtons::Ok, MsgIcon::None);
        } else {
            end.level = CellLevel::Denominator;
            end.exponent = false;
            setCaret(bx, c, p.x + p.width, kDenominatorY, kLevelHeight);
        }
    }
    giveFocus();
}

void AnswerEditor::toNumerator()
{
    AnswerBox *box = commandBox();
    if (!box)
        return;
    AnswerBox &bx = *box;
    const int c = std::clamp(bx.cursor, 0, bx.length);
    const int k = std::clamp(bx.fractionIndex, 0, kFractions - 1);
    // The numerator start that centres its width over the denominator of fraction k, rounded by
    // roundEven. For example, a denominator at x 100 of width 60 and a numerator of width 20 give
    // 100 + 30 - 10 = 120.
    const auto centredX = [&] {
        return roundEven(bx.denominatorStartX[k] + 0.5 * bx.denominatorWidth[k] -
                         0.5 * bx.numeratorWidth[k]);
    };
    if (c == bx.length) {
        AnswerCell &end = bx.cells[c];
        // Already on the numerator line, nothing changes. A numerator exponent goes on below and
        // returns to the plain numerator line.
        if (end.level == CellLevel::Numerator && !end.exponent) {
            // already writing the numerator
        } else if (c == 0 || bx.cells[c - 1].level == CellLevel::Normal) {
            messages.ask(msgDenFirstWarn, MsgButtons::Ok, MsgIcon::Exclamation);
        } else {
            const AnswerCell &p = bx.cells[c - 1];
            // A root opened in the denominator is closed on leaving it, when canCloseRoot agrees
            // that it opened on that level.
            if (variant.rootEntry && p.level == CellLevel::Denominator && end.inRoot &&
                canCloseRoot(c)) {
                state.rootMode = false;
                end.inRoot = false;
                end.tallRoot = false;
            }
            // If the denominator has width, the numerator starts centred over it. If the
            // denominator is still empty, the move is refused.
            if (p.level == CellLevel::Denominator && bx.denominatorWidth[k] >= 1) {
                end.level = CellLevel::Numerator;
                end.exponent = false;
                setCaret(bx, c, centredX(), kNumeratorY, kLevelHeight);
            } else if (p.level == CellLevel::Denominator) {
                messages.ask(msgDenFirst, MsgButtons::Ok, MsgIcon::None);
            } else {
                end.level = CellLevel::Numerator;
                end.exponent = false;
                setCaret(bx, c, p.x + p.width, kNumeratorY, kLevelHeight);
            }
        }
    } else if (c > 0) {
        // Before the first cell there is no denominator to write over.
        const AnswerCell &p = bx.cells[c - 1];
        const AnswerCell &here = bx.cells[c];
        // Just after a denominator, before a normal cell, the caret moves to the centred numerator
        // start of fraction k.
        if (p.level == CellLevel::Denominator && here.level == CellLevel::Normal &&
            bx.denominatorWidth[k] >= 1) {
            setCaret(bx, c, centredX(), kNumeratorY, kLevelHeight);
        } else if (here.level != CellLevel::Denominator && p.level != CellLevel::Normal &&
                   !(here.level == CellLevel::Numerator && p.level == CellLevel::Denominator)) {
            bx.caretY[c] = kNumeratorY;
            bx.caretHeight[c] = kLevelHeight;
        }
    }
    giveFocus();
}

void AnswerEditor::toggleExponent()
{
    AnswerBox *box = commandBox();
    if (!box)
        return;
    AnswerBox &bx = *box;
    const int c = std::clamp(bx.cursor, 0, bx.length);
    // The first cell cannot be an exponent; refused with a warning.
    if (c == 0) {
        messages.ask(msgNoExpFirst, MsgButtons::Ok, MsgIcon::Exclamation);
        giveFocus();
        return;
    }
    if (c == bx.length) {
        const AnswerCell &p = bx.cells[c - 1];
        AnswerCell &end = bx.cells[c];
        // Raising the end record right after a root's plain content puts it back inside the root
        // as a tall root, so the exponent is written under the same sign.
        if (p.inRoot && !p.exponent && !end.inRoot) {
            end.inRoot = true;
            end.tallRoot = true;
        }
        // At the end, the end record's exponent flag flips, and the caret moves by kExponentRaise
        // with the matching height.
        if (end.exponent) {
            end.exponent = false;
            bx.caretY[c] += kExponentRaise;
            bx.caretHeight[c] = kLevelHeight;
        } else {
            end.exponent = true;
            bx.caretY[c] -= kExponentRaise;
            bx.caretHeight[c] = kExponentHeight;
        }
    } else if (bx.caretHeight[c] == kLevelHeight) {
        bx.caretY[c] -= kExponentRaise;
        bx.caretHeight[c] = kExponentHeight;
    } else if (bx.caretHeight[c] == kExponentHeight) {
        bx.caretY[c] += kExponentRaise;
        bx.caretHeight[c] = kLevelHeight;
    }
    giveFocus();
}

// ---------------------------------------------------------------------------
// Square roots

bool AnswerEditor::canCloseRoot(int i) const
{
    if (!editablePage())
        return false;
    const AnswerBox &bx = box(state.currentPage, currentBox());
    // Only the end record of the current box can close a root, and only while it is inside one.
    if (i != bx.length || i < 0 || i > kMaxCells)
        return false;
    const AnswerCell &end = bx.cells[i];
    if (!end.inRoot)
        return false;
    int root = -1;
    // Searches back for the nearest root sign at or before i.
    for (int j = i; j >= 0; --j) {
        if (bx.cells[j].symbol == kRoot) {
            root = j;
            break;
        }
    }
    // On an exponent, the root closes only if its sign was written as an exponent too.
    if (end.exponent && root >= 0)
        return bx.cells[root].exponent;
    // On a plain level, the root closes only where its sign stands on the same level. A root
    // opened on the normal line cannot be closed from a denominator.
    if (end.level == CellLevel::Denominator || end.level == CellLevel::Numerator ||
        end.level == CellLevel::Normal)
        return root >= 0 && bx.cells[root].level == end.level;
    return false;
}

void AnswerEditor::toggleRoot()
{
    if (!variant.rootEntry || !editablePage())
        return;
    AnswerBox &bx = editCurrent();
    bx.cursor = std::clamp(bx.cursor, 0, bx.length);
    const int c = bx.cursor;
    AnswerCell &here = bx.cells[c];
    // Opening a root is an insertion of the root sign: the same refusals apply, plus the cap on
    // roots.
    if (!here.inRoot) {
        QString refusal = insertRefusal();
        if (refusal.isEmpty() && bx.rootCount >= kRootSlots - 1)
            refusal = tooManyRootsMessage();
        if (!refusal.isEmpty()) {
            messages.ask(refusal, MsgButtons::Ok,
                         refusal == msgPending ? MsgIcon::None : MsgIcon::Exclamation);
            return;
        }
        // Root mode and the flag on the cell at the cursor are set before the sign is written.
        // When appending, insertSymbol copies inRoot from the written cell to the new end record,
        // so the content that follows lands inside the root.
        state.rootMode = true;
        here.inRoot = true;
        state.pendingSymbol = kRoot;
        insertSymbol();
        bx.rootCount = std::min(bx.rootCount + 1, kRootSlots - 1);
        return;
    }
    // A root cannot be closed from inside the answer; the message asks for deletion instead.
    if (c < bx.length) {
        messages.ask(msgRootInside, MsgButtons::Ok, MsgIcon::None);
    } else if (c > 1) {
        // Closing a root that has nothing written in it deletes the sign; deleteOne also lowers
        // rootCount. At cursor 0 or 1, nothing changes but the focus.
        if (bx.cells[c - 1].symbol == kRoot) {
            deleteOne();
            return;
        }
        // The root is closed only if canCloseRoot finds the end on the level where it opened.
        if (canCloseRoot(c)) {
            state.rootMode = false;
            here.inRoot = false;
            here.tallRoot = false;
        }
    }
    giveFocus();
}

void AnswerEditor::rootOffKey()
{
    if (!variant.rootEntry)
        return;
    toggleRoot();
    giveFocus();
}

// ---------------------------------------------------------------------------
// Caret movement and deletion

void AnswerEditor::selectBox(int j)
{
    if (!editablePage() || j < 0 || j >= kBoxesPerPage)
        return;
    // With a placeholder waiting on this page, the click only leads back to it.
    if (backToPlaceholder(j))
        return;
    const int page = state.currentPage;
    state.editorActive = true;
    if (hooks.boxSelected)
        hooks.boxSelected(page, j);
    // The fraction keys show only for boxes that allow fractions.
    if (keypad)
        keypad->setFractionKeysVisible(box(page, j).fractionsAllowed);
    // The caret of the box being left is erased before the new box becomes current.
    if (j != currentBox()) {
        eraseCaret(page, currentBox());
        setCurrentBox(page, j);
    }
    layoutBox();
    drawBox();
    AnswerBox &bx = editCurrent();
    // An empty cursor puts the caret at the box start. Other positions keep their caret table from
    // the layout.
    if (bx.cursor == 0)
        setCaret(bx, 0, bx.startX, bx.baseY, kLevelHeight);
    giveFocus();
}

// Crossing to a cell on another level takes two presses. The first moves the caret to the right
// edge of the previous cell on that cell's level, without moving the cursor, and sets
// stepLeftPending. The second press moves the cursor. For example, with a normal "2" then a
// denominator "3" and the cursor between them, the first Left puts the caret after the "2" and the
// second makes the cursor 0.
void AnswerEditor::moveLeft()
{
    AnswerBox *box = commandBox();
    if (!box)
        return;
    AnswerBox &bx = *box;
    int &c = bx.cursor;
    c = std::clamp(c, 0, bx.length);
    // In an empty box, Left goes to the previous box.
    if (bx.length == 0 && currentBox() > 0) {
        selectBox(currentBox() - 1);
        return;
    }
    // Stepping back past a root sign that opens the answer leaves root mode.
    if (bx.length > 0 && c == 1 && bx.cells[0].symbol == kRoot)
        state.rootMode = false;
    // A half step to the right is undone by moving the cursor back onto that cell's own place.
    if (state.stepRightPending && c > 0) {
        c -= 1;
        setCaret(bx, c, bx.cells[c].x, bx.cells[c].y, bx.cells[c].height);
        state.stepRightPending = false;
        state.stepLeftPending = false;
    } else if (c > 0) {
        if (sameLevel(bx.cells[c], bx.cells[c - 1]) || state.stepLeftPending) {
            c -= 1;
            refreshCaretTable(bx);
            state.stepLeftPending = false;
        } else {
            const AnswerCell &p = bx.cells[c - 1];
            setCaret(bx, c, p.x + p.width, p.y, p.height);
            state.stepLeftPending = true;
        }
    } else {
        refreshCaretTable(bx);
        setCaret(bx, 0, bx.startX, bx.baseY, kLevelHeight);
        state.stepLeftPending = false;
        state.stepRightPending = false;
    }
    caretRestart();
    giveFocus();
}

void AnswerEditor::moveRight()
{
    AnswerBox *box = commandBox();
    if (!box)
        return;
    AnswerBox &bx = *box;
    int &c = bx.cursor;
    c = std::clamp(c, 0, bx.length);
    // In an empty box, Right goes to the next box, up to the page's last box.
    if (bx.length == 0 && currentBox() < lastBox(state.currentPage)) {
        selectBox(currentBox() + 1);
        return;
    }
    // Undoes a half step to the left: the caret returns to the cursor's cell, or to the end
    // position.
    if (state.stepLeftPending) {
        if (c < bx.length) {
            setCaret(bx, c, bx.cells[c].x, bx.cells[c].y, bx.cells[c].height);
        } else {
            // The end record has no place of its own: back onto its level.
            int x, y, h;
            endCaret(bx, x, y, h);
            setCaret(bx, c, x, y, h);
        }
        state.stepLeftPending = false;
    } else if (c < bx.length) {
        // On the same level, or completing a half step, the cursor advances once the caret already
        // stands on cell c's own place, or when no right half step waits and c > 0. Otherwise the
        // caret first moves onto cell c.
        if (sameLevel(bx.cells[c], bx.cells[c + 1]) || state.stepRightPending) {
            if ((bx.caretX[c] == bx.cells[c].x && bx.caretY[c] == bx.cells[c].y) ||
                (!state.stepRightPending && c > 0)) {
                c += 1;
                refreshCaretTable(bx);
            } else {
                setCaret(bx, c, bx.cells[c].x, bx.cells[c].y, bx.cells[c].height);
            }
            state.stepRightPending = false;
        } else {
            c += 1;
            const AnswerCell &p = bx.cells[c - 1];
            setCaret(bx, c, p.x + p.width, p.y, p.height);
            state.stepRightPending = true;
        }
    } else {
        // At the end, the caret x is set to the box start when empty, or to the last cell's right
        // edge.
        c = bx.length;
        refreshCaretTable(bx);
        bx.caretX[c] = c == 0 ? bx.startX : bx.cells[c - 1].x + bx.cells[c - 1].width;
    }
    caretRestart();
    giveFocus();
}

void AnswerEditor::moveUp()
{
    AnswerBox *box = commandBox();
    if (!box)
        return;
    AnswerBox &bx = *box;
    int &c = bx.cursor;
    c = std::clamp(c, 0, bx.length);
    // Up leaves for the previous box unless the cursor's cell is a denominator. In the first box
    // it searches within the box instead.
    if (bx.cells[c].level != CellLevel::Denominator && currentBox() > 0) {
        selectBox(currentBox() - 1);
        return;
    }
    int t = -1;
    bool searched = false;
    // From a denominator cell, the search looks forward for the first caret raised above the
    // denominator's exponent top (a smaller y), standing right of that cell.
    if (bx.caretY[c] == kDenominatorY && bx.cells[c].y == kDenominatorY) {
        searched = true;
        for (int i = c; i < bx.length; ++i)
            if (bx.caretY[i] < kDenominatorY - kExponentRaise && bx.caretX[i] > bx.cells[c].x) {
                t = i;
                break;
            }
    } else if (c < bx.length && c > 0) {
        // Before the first cell there is no cell to the left to compare
        // with: the search is skipped and the raised-cell step below decides.
        searched = true;
        for (int i = c + 1; i < bx.length; ++i)
            if (bx.caretY[i] < kDenominatorY - kExponentRaise && bx.caretX[i] > bx.cells[c - 1].x) {
                t = i;
                break;
            }
    }
    // If a raised cell is found, the cursor moves onto it. If a search finds none, the caret goes
    // to the end, after the last cell.
    if (t >= 0) {
        c = t;
        bx.caretY[t] = bx.cells[t].y;
        bx.caretX[t] = bx.cells[t].x;
    } else if (searched && bx.length > 0) {
        c = bx.length;
        bx.caretY[c] = bx.cells[c - 1].y;
        bx.caretX[c] = bx.cells[c - 1].x + bx.cells[c - 1].width;
    }
    // At the start on the base line, the cursor goes to the first cell raised above the base line,
    // or to the end if none is.
    if (c == 0 && bx.caretY[0] == bx.baseY) {
        int j = -1;
        for (int i = 0; i < bx.length; ++i)
            if (bx.caretY[i] < bx.baseY) {
                j = i;
                break;
            }
        if (j >= 0) {
            c = j;
            bx.caretY[j] = bx.cells[j].y;
            bx.caretX[j] = bx.cells[j].x;
        } else if (bx.length > 0) {
            c = bx.length;
            const AnswerCell &p = bx.cells[c - 1];
            setCaret(bx, c, p.x + p.width, p.y, p.height);
        }
    }
    caretRestart();
    giveFocus();
}

void AnswerEditor::moveDown()
{
    AnswerBox *box = commandBox();
    if (!box)
        return;
    AnswerBox &bx = *box;
    int &c = bx.cursor;
    c = std::clamp(c, 0, bx.length);
    // Down leaves for the next box unless the cursor's cell is a numerator, and only up to the
    // page's last box.
    if (bx.cells[c].level != CellLevel::Numerator && currentBox() < lastBox(state.currentPage)) {
        selectBox(currentBox() + 1);
        return;
    }
    const int cy = bx.caretY[c];
    // Only a caret above the base line and the denominator tops moves down within the box.
    if (cy != bx.baseY && cy != kDenominatorY && cy != kDenominatorY - kExponentRaise) {
        if (c > 0) {
            // The end record has no place of its own: it stands where the
            // last cell ends, on the level it carries (as in moveRight).
            int endX = 0, endY = 0, endH = 0;
            endCaret(bx, endX, endY, endH);
            const int hereX = c == bx.length ? endX : bx.cells[c].x;
            int target = 0;
            // Walks back from c to the first caret entry with y of at least -56 that stands at or
            // left of the current x (the last cell's right edge when at the end). Index 0 is the
            // fallback.
            for (int i = c; i >= 0; --i) {
                if (c == bx.length && bx.caretY[i] >= -56 &&
                    bx.cells[c - 1].x + bx.cells[c - 1].width >= bx.caretX[i]) {
                    target = i;
                    break;
                }
                if (bx.caretY[i] >= -56 && hereX >= bx.caretX[i] && i > 0) {
                    target = i;
                    break;
                }
                if (i == 0) {
                    target = 0;
                    break;
                }
            }
            c = target;
            if (c == bx.length) {
                setCaret(bx, c, endX, endY, endH);
            } else {
                bx.caretY[c] = bx.cells[c].y;
                bx.caretX[c] = bx.cells[c].x;
            }
        }
        // At the start on the base line, the caret moves onto the first cell's own place.
        if (c == 0 && bx.caretY[0] == bx.baseY && bx.length > 0) {
            bx.caretY[0] = bx.cells[0].y;
            bx.caretX[0] = bx.cells[0].x;
        }
    }
    caretRestart();
    giveFocus();
}

void AnswerEditor::deleteOne()
{
    if (!currentPageVisible())
        return;
    AnswerBox &bx = editCurrent();
    int &c = bx.cursor;
    c = std::clamp(c, 0, bx.length);
    // A one-cell answer is cleared whole through clearBox, whatever the cursor.
    if (bx.length == 1) {
        clearBox();
        return;
    }
    // While a placeholder waits, nothing more can be deleted; the message offers clearing
    // everything.
    if (state.replacePending) {
        messages.ask(msgDeletePending, MsgButtons::Ok, MsgIcon::None);
        return;
    }
    if (bx.length > 0 && c > 0) {
        auto &cell = bx.cells;
        // Deleting a root sign lowers the root count and takes the root flags off the cells after
        // it, end record included, up to the next root sign.
        if (cell[c - 1].symbol == kRoot) {
            if (bx.rootCount > 0)
                bx.rootCount -= 1;
            for (int i = c; i <= bx.length; ++i) {
                if (cell[i].symbol == kRoot)
                    break;
                cell[i].inRoot = false;
                cell[i].tallRoot = false;
            }
        }
        // Some deletions leave a blank " " instead of closing the gap. This happens when the first
        // cell is followed by an exponent, or by a numerator on another level. Inside, it happens
        // when the cell stands alone between two other levels and is followed by a numerator, or
        // starts a new level and is followed by an exponent. For example, "x" followed by an
        // exponent "2" with the cursor at 1 leaves " " before the "2".
        const bool blank =
                (c == 1 && cell[1].exponent) ||
                (c == 1 && cell[1].level == CellLevel::Numerator &&
                 cell[1].level != cell[0].level) ||
                (c > 1 && c < bx.length &&
                 ((cell[c - 1].level != cell[c - 2].level && cell[c - 1].level != cell[c].level &&
                   cell[c - 1].level != CellLevel::Numerator &&
                   cell[c].level == CellLevel::Numerator) ||
                  (cell[c - 1].level != cell[c - 2].level && cell[c].exponent)));
        if (blank) {
            cell[c - 1].symbol = QStringLiteral(" ");
            layoutBox();
            drawBox();
            // The cursor stays after the blank, so the next insertion fills cell c - 1. The
            // pending page and box tie the placeholder to this box.
            setCaret(bx, c, cell[c - 1].x, cell[c - 1].y, cell[c - 1].height);
            state.replacePending = true;
            state.pendingPage = state.currentPage;
            state.pendingBox = currentBox();
            return;
        }
        // Root mode follows the deleted cell, so retyping continues inside or outside its root.
        if (cell[c - 1].symbol != kRoot)
            state.rootMode = cell[c - 1].inRoot;
        // Shifts every cell from c on, end record included, one place left.
        for (int i = c; i <= bx.length; ++i)
            copyCellContent(cell[i - 1], cell[i]);
        bx.length -= 1;
        c -= 1;
        layoutBox();
        drawBox();
        if (c == 0)
            setCaret(bx, 0, bx.startX, bx.baseY, kLevelHeight);
        else
            setCaret(bx, c, cell[c - 1].x + cell[c - 1].width, cell[c - 1].y, cell[c - 1].height);
    }
    giveFocus();
}

void AnswerEditor::clearBox()
{
    // Returns the ClearAll key to rest on every path; run lights it as running before calling
    // clearBox.
    const auto rest = [this] {
        if (keypad)
            keypad->setKeyColour(KeypadKey::ClearAll, kColourKeyRest);
    };
    if (!currentPageVisible()) {
        rest();
        return;
    }
    AnswerBox &bx = editCurrent();
    bool clear = bx.length > 0;
    // The confirmation is asked only for answers of more than one cell, and only where the variant
    // asks; a one-cell answer is cleared at once.
    if (clear && bx.length > 1 && variant.clearAsks)
        clear = messages.ask(msgClearAsk, MsgButtons::YesNo, MsgIcon::Exclamation) ==
                MsgResult::Yes;
    if (clear) {
        state.replacePending = false;
        resetBox(state.currentPage, currentBox());
        // Every box on the page restarts its fraction index, not only the cleared one.
        for (AnswerBox &other : (*m_boxes)[state.currentPage])
            other.fractionIndex = 0;
        if (AnswerSurface *s = currentSurface())
            s->clear();
        layoutBox();
        drawBox();
        if (hooks.hideMark)
            hooks.hideMark(state.currentPage, currentBox());
    }
    giveFocus();
    rest();
}

// ---------------------------------------------------------------------------
// Writing state and keypad indicators

void AnswerEditor::resetWritingState()
{
    state.replacePending = false;
    state.stepLeftPending = false;
    state.stepRightPending = false;
    state.rootMode = false;
}

// Keeps the keypad in step with the caret. Each of the three indicators changes only when its
// value differs from the last one shown.
void AnswerEditor::updateIndicators(int cx, int cy, int ch)
{
    Q_UNUSED(cx);
    if (ch != state.exponentIconHeight) {
        // The exponent key's picture is chosen by caret height and loaded from the program
        // directory.
        if (keypad)
            keypad->setExponentPicture(programDir + (ch == kExponentHeight
                                                             ? QStringLiteral("/sisuu2.bmp")
                                                             : QStringLiteral("/sisuu.bmp")));
        state.exponentIconHeight = ch;
    }
    if (cy != state.indicatorY) {
        const AnswerBox &bx = box(state.currentPage, currentBox());
        KeypadKey lit = KeypadKey::Exponent; // no level key to light
        // A raised caret lights the key of its level too, since levelOfCaretY also recognises the
        // exponent tops. A caret at no top leaves the keys as they were.
        switch (levelOfCaretY(bx.baseY, cy).level) {
        case CellLevel::Normal:
            lit = KeypadKey::Normal;
            break;
        case CellLevel::Denominator:
            lit = KeypadKey::Denominator;
            break;
        case CellLevel::Numerator:
            lit = KeypadKey::Numerator;
            break;
        case CellLevel::None:
            break;
        }
        if (lit != KeypadKey::Exponent && keypad)
            for (KeypadKey k : {KeypadKey::Normal, KeypadKey::Denominator, KeypadKey::Numerator})
                keypad->setKeyColour(k, k == lit ? kColourKeyLit : kColourKeyRest);
        // Recorded even when no key was lit, so the same y is not looked up again.
        state.indicatorY = cy;
    }
    if (variant.rootIndicator && keypad && editablePage()) {
        const AnswerBox &bx = box(state.currentPage, currentBox());
        // The cursor is clamped to the record count before the root key reads its cell.
        const int c = std::clamp(bx.cursor, 0, kCellRecords - 1);
        keypad->setKeyColour(KeypadKey::Root, bx.cells[c].inRoot ? kColourKeyLit : kColourKeyRest);
    }
}

void AnswerEditor::keyLightTimeout()
{
    if (!keypad)
        return;
    // Ends the light that writeKeySymbol turns on for letter a.
    keypad->setKeyColour(KeypadKey::LetterA, kColourKeyRest);
    keypad->stopKeyLightTimer();
}

// ---------------------------------------------------------------------------
// Keys

void AnswerEditor::keyPress(int code)
{
    // Enter (13) commits the answer instead of writing a symbol.
    if (code == 13) {
        if (hooks.commit)
            hooks.commit();
        return;
    }
    // Drops codes above 128, codes below 9, Escape (27) and Tab (9).
    if (code > 128 || code < 9 || code == 27 || code == 9)
        return;
    // Capital ASCII letters are written as lower case: 65 ('A') becomes 97 ('a').
    if (code >= 65 && code <= 90)
        code += 32;
    QString sym = QString(QChar(char16_t(code)));
    if (sym.isEmpty() || sym == QStringLiteral(" "))
        return;
    // Keyboard signs are mapped to the written forms: * to ×, / to ÷, and a comma to "|" where the
    // variant writes commas that way.
    if (sym == QStringLiteral("*"))
        sym = QStringLiteral("×");
    else if (sym == QStringLiteral("/"))
        sym = QStringLiteral("÷");
    else if (sym == QStringLiteral(",") && variant.commaAsBar)
        sym = QStringLiteral("|");
    state.pendingSymbol = sym;
    insertSymbol();
}

void AnswerEditor::keyUp(EditorKey key)
{
    // Ctrl or Shift turns the arrow keys into level commands. Left and Right go to the normal
    // line; Up and Down go to the numerator and denominator, but only in boxes that allow
    // fractions.
    const bool mod = state.ctrlHeld || state.shiftHeld;
    const bool fractions = editablePage() && current().fractionsAllowed;
    switch (key) {
    case EditorKey::Left:
        mod ? toNormal() : moveLeft();
        break;
    case EditorKey::Right:
        mod ? toNormal() : moveRight();
        break;
    case EditorKey::Up:
        if (!mod)
            moveUp();
        else if (fractions)
            toNumerator();
        break;
    case EditorKey::Down:
        if (!mod)
            moveDown();
        else if (fractions)
            toDenominator();
        break;
    case EditorKey::Insert:
        // Insert toggles the exponent only with a modifier; F6 toggles it always.
        if (mod)
            toggleExponent();
        break;
    case EditorKey::Backspace:
        deleteOne();
        break;
    case EditorKey::F6:
        toggleExponent();
        break;
    case EditorKey::None:
        break;
    }
}

void AnswerEditor::keyModifiers(bool ctrl, bool shift)
{
    state.ctrlHeld = ctrl;
    state.shiftHeld = shift;
}

// Returns true when the symbol is one of the editor's keys, even where the variant ignores it (p
// or q without pqKeys, "|" without commaKey). Returns false for capitals the variant lacks and for
// unknown symbols.
bool AnswerEditor::writeKeySymbol(const QString &symbol)
{
    static const QStringList lowerKeys = {"a", "b", "c", "d", "e", "f", "g", "m", "n",
                                          "p", "q", "x", "y", "z", "0", "1", "2", "3",
                                          "4", "5", "6", "7", "8", "9", "."};
    static const QStringList capitalKeys = {"A", "B", "C", "D", "E", "F", "G", "H", "K", "L", "M",
                                            "N", "O", "P", "Q", "R", "S", "T", "X", "Y", "Z"};
    static const QStringList symbolKeys = {"{", "}", "≦", "≧", ":", "∠", "±", "π", "(",
                                           ")", "<", ">", "=", "+", "-", "×", "÷"};
    const auto insert = [this](const QString &s) {
        state.pendingSymbol = s;
        insertSymbol();
    };
    if (lowerKeys.contains(symbol)) {
        if ((symbol == QStringLiteral("p") || symbol == QStringLiteral("q")) && !variant.pqKeys)
            return true;
        insert(symbol);
        // Letter a lights its key while running, with 300 passed to the key-light timer;
        // keyLightTimeout returns it to rest.
        if (symbol == QStringLiteral("a") && variant.lightLetterA && keypad) {
            keypad->setKeyColour(KeypadKey::LetterA, kColourKeyRunning);
            keypad->startKeyLightTimer(300);
        }
        return true;
    }
    if (capitalKeys.contains(symbol)) {
        if (!variant.capitalKeys)
            return false;
        insert(symbol);
        return true;
    }
    if (symbolKeys.contains(symbol)) {
        // Some variants write the colon in its full-width form.
        if (symbol == QStringLiteral(":") && variant.fullWidthColonKey)
            insert(QStringLiteral("："));
        else
            insert(symbol);
        return true;
    }
    if (symbol == QStringLiteral("|")) {
        if (variant.commaKey)
            insert(symbol);
        return true;
    }
    return false;
}

void AnswerEditor::run(EditorCommand command)
{
    switch (command) {
    case EditorCommand::None:
        break;
    case EditorCommand::RepeatSymbol:
        // Writes the last chosen symbol again; nothing happens before any symbol has been chosen.
        if (!state.pendingSymbol.isEmpty())
            insertSymbol();
        break;
    case EditorCommand::MoveLeft:
        moveLeft();
        break;
    case EditorCommand::MoveRight:
        moveRight();
        break;
    case EditorCommand::MoveUp:
        moveUp();
        break;
    case EditorCommand::MoveDown:
        moveDown();
        break;
    case EditorCommand::Normal:
        toNormal();
        break;
    case EditorCommand::Denominator:
        toDenominator();
        break;
    case EditorCommand::Numerator:
        toNumerator();
        break;
    case EditorCommand::Exponent:
        toggleExponent();
        break;
    case EditorCommand::Root:
        toggleRoot();
        break;
    case EditorCommand::RootOff:
        rootOffKey();
        break;
    case EditorCommand::DeleteOne:
        deleteOne();
        break;
    case EditorCommand::ClearAll:
        // The key is lit as running before clearBox, which returns it to rest on every path.
        if (keypad)
            keypad->setKeyColour(KeypadKey::ClearAll, kColourKeyRunning);
        clearBox();
        break;
    case EditorCommand::Commit:
        if (hooks.commit)
            hooks.commit();
        break;
    }
}

void AnswerEditor::typeText(const QString &text)
{
    for (QChar ch : text) {
        const int u = ch.unicode();
        // Each character goes through keyPress. Non-ASCII characters become -1, which keyPress
        // discards as below 9.
        keyPress(u < 128 ? u : -1);
    }
}

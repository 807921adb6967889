#pragma once
// The structured answer editor: answer boxes made of AnswerCell records,
// symbol input, writing positions (normal line, denominator, numerator,
// exponent), square roots, caret movement, deletion, layout and drawing.
//
// The editor links QtCore only. It reaches the screen through three narrow
// interfaces: AnswerSurface (one per answer box, drawing in box units),
// KeypadIndicators (key colours, the exponent key's picture, the blink timer,
// the fraction keys) and MessageBoxes (platform/messagebox.h). A page owner
// (problem page, practice page) tells the editor about its boxes and hooks.
//
// The class is written in three files: editor.cpp (wiring, box set-up and
// content access, the editing commands: symbol input, writing levels, square
// roots, caret movement, deletion, selecting boxes, keypad indicators, keys
// and the commit hook), editor_layout.cpp (the box's geometry, the place and
// size of every cell, fractions, exponents, tall roots, the caret table) and
// editor_drawing.cpp (symbols and their colours, fraction bars, root signs,
// the caret on the AnswerSurface). Helpers they share are in
// editor_internal.h.
//
// Usage (problem page):
//     AnswerEditor ed(EditorVariant::drillbook(), messages);
//     ed.programDir = paths.programDir;
//     ed.keypad = &keypad;                      // may stay null in tests
//     ed.hooks.commit = [&] { commitAnswer(); };
//     ed.setCurrentPage(1);
//     ed.setPageVisibility(1, [&] { return page->isVisible(); });
//     for (int b = 0; b < 8; ++b) {
//         ed.setSurface(1, b, boxWidget[b]);
//         ed.initBox(1, b, 1455, 855);         // twips
//     }
//     ed.setLastBox(1, 7);
//     ed.startPage(1);                           // fraction tables, caret memory
//     ed.selectBox(0);
//     // main window: QTimer 500 ms -> ed.blinkCaret(); keypad keys -> pressKeypadKey(ed, name)
//
// Reading an answer: ed.answerCells(page, box) (cells 0..length-1).
// Writing a stored answer: ed.restoreCells(page, box, cells) then
// ed.markTallRoots(page, box); ed.layoutAndDraw(page, box).
// Tests of other subsystems can type: ed.typeText("2x"),
// pressKeypadKey(ed, "分母") (answer/keypad_keys.h).
#include "answer/answer_cell.h"
#include "answer/table_bounds.h"
#include "platform/key_colours.h"
#include "platform/messagebox.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <span>

// Colours are &HBBGGRR values (blue in the high byte).
constexpr quint32 kColourBlack = 0x000000;
constexpr quint32 kColourBlue = 0xFF0000;
constexpr quint32 kColourWhite = 0xFFFFFF;

// What the editor draws on: one answer box, in box units (x from the left
// edge, y downwards with 0 in the vertical middle of the box).
class AnswerSurface
{
public:
    virtual ~AnswerSurface() = default;
    virtual void clear() = 0;
    virtual void setFont(const QString &name, bool bold, int points) = 0;
    virtual void setDrawColour(quint32 bgr) = 0;
    // Text with the top-left corner of its character cell at (x, y), in the
    // drawing colour.
    virtual void drawText(double x, double y, const QString &text) = 0;
    // The same text kept inside its cell, from cellLeft to cellLeft +
    // cellWidth: a glyph wider than the cell is narrowed to its width, and
    // one that would stand out on either side is moved in. Surfaces that
    // measure no glyphs draw it as drawText does.
    virtual void drawTextInCell(double x, double y, const QString &text, double cellLeft,
                                double cellWidth)
    {
        Q_UNUSED(cellLeft);
        Q_UNUSED(cellWidth);
        drawText(x, y, text);
    }
    virtual void drawLine(double x1, double y1, double x2, double y2, quint32 bgr) = 0;
    virtual bool isVisible() const = 0;
    virtual void takeFocus() = 0;
};

// What a key asks of the editor, by meaning: the keypad's keys other than
// those writing a symbol (their names and captions are the keypad's,
// answer/keypad_keys.h), F7 and F8.
enum class EditorCommand {
    None,         // a spacer key
    MoveLeft,     // "←"
    MoveRight,    // "→"
    MoveUp,       // "↑"
    MoveDown,     // "↓"
    Normal,       // "普通"
    Denominator,  // "分母"
    Numerator,    // "分子"
    Exponent,     // "指数"
    Root,         // "√", F7
    RootOff,      // "√off", F8
    DeleteOne,    // "１字消し"
    ClearAll,     // "全消し"
    Commit,       // "書き込み"
    RepeatSymbol, // the capital bar's blank key: the last chosen symbol again
};

// Keys released in an answer box that move or edit rather than type, with
// the key numbers the editor's rules were written in.
enum class EditorKey {
    None = 0,
    Backspace = 8,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    F6 = 117,
};

// Keys of the keypad whose look the editor changes.
enum class KeypadKey {
    Normal,      // "普通"
    Denominator, // "分母"
    Numerator,   // "分子"
    Exponent,    // the exponent key (picture)
    Root,        // "√"
    ClearAll,    // "全消し"
    LetterA,     // "a" (lit briefly in the tutorial)
};

class KeypadIndicators
{
public:
    virtual ~KeypadIndicators() = default;
    virtual void setKeyColour(KeypadKey key, quint32 bgr) = 0;
    virtual void setExponentPicture(const QString &bitmapPath) = 0;
    virtual void setBlinkTimerEnabled(bool on) = 0;
    virtual bool blinkTimerEnabled() const = 0;
    virtual void setFractionKeysVisible(bool visible) = 0;
    // One-shot key light timer ("a" in the tutorial): when it fires the owner
    // calls AnswerEditor::keyLightTimeout().
    virtual void startKeyLightTimer(int ms) = 0;
    virtual void stopKeyLightTimer() = 0;
};

// The differences between the chapter program's editor and the tutorial's.
struct EditorVariant
{
    int normalWidth = 24;            // width of a normal cell in box units
    int lastPage = 6;                // highest page the editor works on
    bool rootEntry = true;           // "√" and "√off" keys
    bool clearAsks = true;           // "全消し" asks before clearing two or more cells
    bool commaAsBar = true;          // "," stored as "|"
    bool fullWidthColonKey = false;  // the ":" key inserts "："
    bool pqKeys = true;              // the "p" and "q" keys insert
    bool lightLetterA = false;       // "a" lights for 300 ms
    bool signedCp932Codes = false;   // colour/shift by the 16-bit signed cp932 code
    bool rootIndicator = true;       // updateIndicators colours the "√" key
    bool blinkOnVisiblePage = false; // blink into the visible page among 1..4
    bool commaKey = true;            // the comma key inserts "|"
    bool capitalKeys = true;         // the capital-letter keys exist

    static EditorVariant drillbook() { return {}; }
    static EditorVariant tutorial()
    {
        EditorVariant v;
        v.normalWidth = 26;
        v.lastPage = 5;
        v.rootEntry = false;
        v.clearAsks = false;
        v.commaAsBar = false;
        v.fullWidthColonKey = true;
        v.pqKeys = false;
        v.lightLetterA = true;
        v.signedCp932Codes = true;
        v.rootIndicator = false;
        v.blinkOnVisiblePage = true;
        v.commaKey = false;
        v.capitalKeys = false;
        return v;
    }
};

// One answer box with its geometry, caret tables and fraction tables.
struct AnswerBox
{
    std::array<AnswerCell, kCellRecords> cells;
    qint32 length = 0;
    qint32 cursor = 0;
    std::array<qint32, kCellRecords> caretX{};
    std::array<qint32, kCellRecords> caretY{};
    std::array<qint32, kCellRecords> caretHeight{};
    qint32 startX = 0;
    qint32 baseY = 0;
    bool fractionsAllowed = false;
    float xScale = 0;
    float yScale = 0;
    // Surface scale in box units: left 0, width, top, height.
    qint32 unitWidth = 0;
    float unitTop = 0;
    qint32 unitHeight = 0;
    qint32 fractionIndex = 0;
    std::array<qint32, kFractions> numeratorWidth{};
    std::array<qint32, kFractions> denominatorWidth{};
    std::array<qint32, kFractions> numeratorFirst{};
    std::array<qint32, kFractions> denominatorFirst{};
    std::array<qint32, kFractions> denominatorStartX{};
    qint32 rootCount = 0;
};

// The cell and geometry tables of pages 0..10, 31 boxes each. A page's boxes
// are made when the page is first used (a page out of range is brought into
// 0..10); `emptyBox` readies each new box.
class AnswerBoxTable
{
public:
    using Page = std::array<AnswerBox, kBoxesPerPage>;
    explicit AnswerBoxTable(std::function<void(AnswerBox &)> emptyBox)
        : m_emptyBox(std::move(emptyBox))
    { }
    Page &operator[](int page)
    {
        std::unique_ptr<Page> &slot = m_pages[size_t(std::clamp(page, 0, kPages - 1))];
        if (!slot) {
            slot = std::make_unique<Page>();
            for (AnswerBox &bx : *slot)
                m_emptyBox(bx);
        }
        return *slot;
    }

private:
    std::function<void(AnswerBox &)> m_emptyBox;
    std::array<std::unique_ptr<Page>, kPages> m_pages;
};

struct EditorState
{
    qint32 currentPage = 1;
    QString pendingSymbol;
    bool rootMode = false;
    bool replacePending = false;
    qint32 pendingPage = 0; // where the placeholder of replacePending is
    qint32 pendingBox = 0;
    bool stepLeftPending = false;
    bool stepRightPending = false;
    bool editorActive = false;
    bool caretHidden = true;
    qint32 drawnCaretX = 0;
    qint32 drawnCaretY = 0;
    qint32 drawnCaretHeight = 0;
    bool ctrlHeld = false;
    bool shiftHeld = false;
    qint32 exponentIconHeight = 0;
    qint32 indicatorY = 0;
    std::array<float, kRootSlots> rootTopY{};
};

// What the page around the boxes does at certain steps. Unset hooks do nothing.
struct EditorHooks
{
    std::function<void()> commit;                       // "書き込み", Enter
    std::function<void(int page, int box)> boxSelected; // a box was clicked / chosen
    std::function<void(int page, int box)> hideMark;    // the box was cleared
};

class AnswerEditor
{
public:
    AnswerEditor(const EditorVariant &variant, MessageBoxes &messages);
    AnswerEditor(const AnswerEditor &) = delete;
    AnswerEditor &operator=(const AnswerEditor &) = delete;

    // --- wiring -----------------------------------------------------------
    EditorVariant variant;
    MessageBoxes &messages;
    KeypadIndicators *keypad = nullptr;
    EditorHooks hooks;
    QString programDir; // folder of sisuu.bmp / sisuu2.bmp

    // --- state ------------------------------------------------------------
    // Read-only view for tests and drawing; the operations below change it.
    const EditorState &editorState() const { return state; }
    int currentPage() const { return state.currentPage; }
    void setCurrentPage(int page) { state.currentPage = page; }
    bool isActive() const { return state.editorActive; }
    void setActive(bool on) { state.editorActive = on; }
    void activate() { setActive(true); }
    void deactivate() { setActive(false); }
    bool caretShown() const { return !state.caretHidden; }
    bool replacePending() const { return state.replacePending; }
    // A new round of writing: no deletion placeholder, no pending step over
    // a level change, not inside a square root.
    void resetWritingState();
    // Erases the caret where it was last drawn, on the given box's surface
    // (when the page is shown), and marks it hidden.
    void eraseCaret(int page, int b);
    // Draws a box that holds cells again and puts the drawn-caret memory at
    // its cursor (the next blink starts from there).
    void redrawWithCaretAtCursor(int page, int b);
    // The keypad's key colours are not known (a keypad attached after the
    // first blink): the next blink lights the writing level's key again.
    void keypadAttached() { state.indicatorY = 0; }

    void setSurface(int page, int box, AnswerSurface *surface);
    AnswerSurface *surface(int page, int box) const;
    // Visibility of a page window; a page without a query counts as visible.
    void setPageVisibility(int page, std::function<bool()> visible);
    bool pageVisible(int page) const;
    void setLastBox(int page, int lastBox);
    int lastBox(int page) const;
    int currentBox(int page) const;
    int currentBox() const { return currentBox(state.currentPage); }
    void setCurrentBox(int page, int box);

    // --- tables -----------------------------------------------------------
    const AnswerBox &box(int page, int b) const;
    const AnswerBox &current() const { return box(state.currentPage, currentBox()); }

    // --- box set-up and content access -------------------------------------
    void initBox(int page, int b, int widthTwips, int heightTwips);
    // Page load: clears the fraction widths of the page's boxes, fractionIndex
    // of the current box, hides the caret and puts the caret memory at box 0.
    void startPage(int page);
    QList<StoredCell> answerCells(int page, int b) const;
    // Writes cells 0..n-1 (n capped at 50), empties the rest, sets length and
    // cursor to n, counts the roots again; a deletion placeholder waiting in
    // the box goes with the old cells. Does not lay out or draw.
    void restoreCells(int page, int b, const QList<StoredCell> &cells);
    // Writes a whole cell table (a stored answer read straight into it) with
    // its length (0..50) and cursor (0..length). Does not lay out or draw;
    // markTallRoots follows.
    void writeCellTable(int page, int b, std::span<const AnswerCell> cells, int length, int cursor);
    // Sets length (0..50) and cursor (0..length) of a box, cells untouched.
    void setLengthAndCursor(int page, int b, int length, int cursor);
    // Puts a box's cursor before its first cell.
    void resetCursor(int page, int b);
    // Empties a box without question, without drawing (page reset).
    void resetBox(int page, int b);
    // After the box's cells were written from a stored answer (restoreCells
    // or writeCellTable): derives the tall roots and the root
    // count from the cells; a deletion placeholder of the box is given up.
    void markTallRoots(int page, int b);
    // layoutBox + drawBox of a given box (sets it current for the time).
    void layoutAndDraw(int page, int b);

    // --- editing commands (current page, current box) -----------------------
    void insertSymbol();
    void toNormal();
    void toDenominator();
    void toNumerator();
    void toggleExponent();
    void toggleRoot();
    bool canCloseRoot(int i) const;
    void rootOffKey();
    void selectBox(int j);
    void moveLeft();
    void moveRight();
    void moveUp();
    void moveDown();
    void deleteOne();
    void clearBox();
    void layoutBox();
    void drawBox();
    void blinkCaret();
    void updateIndicators(int cx, int cy, int ch);
    void keyLightTimeout();

    // --- key routing ----------------------------------------------------------
    // KeyPress of an answer box: 16-bit signed character code (double-byte
    // characters negative).
    void keyPress(int code);
    // KeyUp of an answer box (with Ctrl or Shift held, the arrows change the
    // writing level).
    void keyUp(EditorKey key);
    // Key-down / key-up of the page: modifier state.
    void keyModifiers(bool ctrl, bool shift);
    // A key's command (keypad, function keys).
    void run(EditorCommand command);
    // A symbol key of the keypad: "a".."z", "0".."9", ".", "A".."Z", "{",
    // "}", "≦", "≧", ":", "∠", "±", "π", "|" (the comma key), "(", ")", "<",
    // ">", "=", "+", "-", "×", "÷". False when this program's keypad has no
    // such key (the capitals of the tutorial, any other symbol); a key the
    // program shows but does not use (p, q; the comma) writes nothing.
    bool writeKeySymbol(const QString &symbol);
    // Types characters as the keyboard would (KeyPress of each character).
    void typeText(const QString &text);

    // Refusal messages of the table limits.
    static QString tooManyCellsMessage();
    static QString tooManyFractionsMessage();
    static QString tooManyRootsMessage();

private:
    struct PageSlot
    {
        std::function<bool()> visible;
        std::array<AnswerSurface *, kBoxesPerPage> surfaces{};
        int currentBox = 0;
        int lastBox = 0;
    };
    std::unique_ptr<AnswerBoxTable> m_boxes;
    bool m_blinkTimerFallback = false;
    quint32 m_drawColour = kColourBlack;
    std::array<PageSlot, kPageWindows> m_pages;
    EditorState state;

    AnswerBox &editBox(int page, int b);
    AnswerBox &editCurrent() { return editBox(state.currentPage, currentBox()); }

    bool editablePage() const;
    bool currentPageVisible() const;
    AnswerSurface *currentSurface() const;
    void giveFocus();
    void caretRestart();
    void refreshCaretTable(AnswerBox &bx);
    void setCaret(AnswerBox &bx, int c, int x, int y, int h);
    void contentReplaced(int page, int b);
    bool backToPlaceholder(int j);
    void pendingRefusal();
    // The current box for a command of the keys (levels, exponent, caret
    // moves), or null when the page is not shown or a replacement is
    // pending (then refused with its message).
    AnswerBox *commandBox();
    QString insertRefusal() const;
    bool blinkTimerOn() const;
    void setBlinkTimer(bool on);
    void drawRootSign(AnswerSurface &s, const AnswerCell &c, int slot);
    int symbolCode(const QString &symbol) const;
    void eraseDrawnCaret(AnswerSurface &s) const;
    void endCaret(const AnswerBox &bx, int &x, int &y, int &h) const;
};

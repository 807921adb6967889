#pragma once
// A problem page described by a file (docs/authoring.md): its texts,
// figures, formulas, answer boxes with their accepted answers and question
// tests, and hot spots. The reader accepts exactly the documented elements
// and attributes; anything else is a problem with its line and column.
// Page files come from outside: every count and size is bounded.
#include "answer/answer_cell.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

inline constexpr int kPageFormatVersion = 1;

// Bounds of a page file (the tables of the programs hold no more).
inline constexpr qint64 kMaxPageFileBytes = 1 << 20;
inline constexpr int kMaxPageBoxes = 30; // boxes 0..29: one below the editor's 31 slots
inline constexpr int kMaxPageAlternatives = 24;
inline constexpr int kMaxPageAnswerCells = 50;
inline constexpr int kMaxPageTexts = 200;
inline constexpr int kMaxPageFigures = 40;
inline constexpr int kMaxFigureShapes = 200;
inline constexpr int kMaxFigurePoints = 100;
inline constexpr int kMaxPageHotSpots = 30;
inline constexpr int kMaxBoxTests = 40;
inline constexpr int kMaxPageTextLength = 2000;
inline constexpr int kMaxPageTwips = 60000;
inline constexpr int kMaxPageProblems = 100;

struct TwipRect
{
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool intersects(const TwipRect &o) const
    {
        return left < o.right() && o.left < right() && top < o.bottom() && o.top < bottom();
    }
};

struct PageText
{
    int left = 0, top = 0;
    int width = 0;  // 0: as wide as the text; else wraps at this width
    int height = 0; // wrapping texts: the room down to the next text
    QString text;
    unsigned colour = 0;  // &HBBGGRR
    double pointSize = 0; // 0: the page's size
    int line = 0, column = 0;
};

enum class ShapeKind {
    Dot,
    Segment,
    Polygon,
    Circle,
    Arc,
    RightAngle,
    Label,
    SideLabel,
    Dimension
};

// One shape of a figure. Points are indices into the figure's points
// (model coordinates, y upwards); lengths on the page are twips.
struct FigureShape
{
    ShapeKind kind = ShapeKind::Segment;
    std::vector<int> points;
    double radius = 0;         // circle: model units; arc, dot: twips
    double from = 0, span = 0; // arc: degrees, counter-clockwise from the right
    double size = 0;           // right angle: side in twips; labels: points (0: 10.5)
    double dx = 0, dy = 0;     // label: offset in twips, right and down
    double along = 0.5;        // side label: where along from->to
    double distance = 0;       // side label, dimension: twips from the segment
    double labelDistance = 0;  // dimension: label beyond its line; 0: on the line
    int side = 1;              // +1 left of from->to as seen on the page, -1 right
    QString text;              // labels: the text, or the number before a root sign
    QString root;              // labels: the number under a root sign ("" none)
    bool italic = false;
    int line = 0, column = 0;
};

struct PageFigure
{
    TwipRect place;
    double view[4] = {0, 0, 1, 1};    // model x0 y0 x1 y1
    double margins[4] = {0, 0, 0, 0}; // twips: left top right bottom
    double lineWidth = 18;            // twips
    QStringList pointNames;
    std::vector<QPointF> points;
    std::vector<FigureShape> shapes;
    QString description; // the figure in words, for a screen reader
    int line = 0, column = 0;
};

// A formula picture: runs of text on one line, fitted into the rectangle.
struct FormulaRun
{
    QString text;
    bool sup = false;
    bool italic = false;
};

struct PageFormula
{
    TwipRect place;
    std::vector<FormulaRun> runs;
    QString description; // the formula in words, for a screen reader
    int line = 0, column = 0;
};

struct CellNotation
{
    QString text; // as written in the file
    std::vector<AnswerCell> cells;
    int line = 0, column = 0;
};

struct QuestionTest
{
    CellNotation typed;
    bool correct = false; // the expected outcome
};

struct PageBox
{
    TwipRect place;
    int markLeft = 0, markTop = 0;
    QString caption;     // markbook's column caption
    QString explanation; // the explanation title the box belongs to
    QString description; // what a screen reader says about the box
    std::vector<CellNotation> answers;
    std::vector<QuestionTest> tests;
    int line = 0, column = 0;
};

struct PageHotSpot
{
    TwipRect place;
    QString explanation; // title of the explanation it opens
    QString description; // what a screen reader says about it
    int line = 0, column = 0;
};

struct PageDescription
{
    int format = 0;
    QString chapter;
    int number = 0;
    int width = 0, height = 0; // twips
    QString font;
    double fontSize = 12;
    std::vector<PageText> texts;
    std::vector<PageFigure> figures;
    std::vector<PageFormula> formulas;
    std::vector<PageBox> boxes;
    std::vector<PageHotSpot> hotSpots;
};

struct PageProblem
{
    int line = 0, column = 0;
    QString message;
};

struct PageReadResult
{
    PageDescription page;
    QList<PageProblem> problems; // empty: the page may be used
    bool ok() const { return problems.isEmpty(); }
};

PageReadResult readPageDescription(const QByteArray &bytes);
// Reads the file; an unreadable or too large file is one problem at line 0.
PageReadResult readPageFile(const QString &path);

// "file:line:column: message"
QString formatPageProblem(const QString &file, const PageProblem &problem);

// Parses the cell notation of an accepted answer or a question test
// (docs/authoring.md): characters are cells; 分母[..] 分子[..] put cells
// below or above the fraction bar, 指数[..] makes them an exponent, √[..]
// writes the root sign and puts the cells under it; "," is the comma;
// spaces are ignored. Returns an empty string on success, else the problem
// and sets *errorAt to its index in `text`.
QString parseCellNotation(const QString &text, std::vector<AnswerCell> &cells, int *errorAt);
// The notation of cells (the inverse of parseCellNotation).
QString cellNotation(const std::vector<AnswerCell> &cells);

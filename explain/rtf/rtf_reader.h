// Reading rich-text (RTF) documents into a plain document model.
//
// The reader is QtCore only and treats its input as untrusted: group nesting,
// font and colour tables, numeric parameters, binary runs and picture data
// are all bounded, and any byte sequence yields either "not RTF" or the best
// reading of what is there (never a crash, never a hang).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// A colour of the colour table. Index 0 of a table and an entry written
// without components mean "automatic" (the reader's default text colour).
struct RtfColour
{
    bool automatic = true;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    // Packed 0x00RRGGBB value (0 for automatic).
    std::uint32_t rgb() const
    {
        return (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) | blue;
    }
    friend bool operator==(const RtfColour &, const RtfColour &) = default;
};

struct RtfFont
{
    int number = 0;   // \fN
    int charset = -1; // \fcharsetN, -1 when not given
    QString name;     // family name as written, e.g. "ＭＳ 明朝"
};

enum class RtfVerticalAlign : std::uint8_t { Normal, Super, Sub };

// Character formatting of a run, with colours already resolved.
struct RtfCharFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    RtfVerticalAlign vertical = RtfVerticalAlign::Normal;
    int raise = 0;       // \upN (positive) / \dnN (negative), in half-points
    int halfPoints = 24; // \fsN (24 = 12 pt)
    int font = -1;       // index into RtfDocument::fonts, -1 = default
    RtfColour colour;    // \cfN
    // background: \highlightN / \cbN, else the shading of \chcbpatN, \chcfpatN
    // and \chshdngN mixed into one colour (automatic = none)
    RtfColour highlight;
    friend bool operator==(const RtfCharFormat &, const RtfCharFormat &) = default;
};

enum class RtfPictureKind : std::uint8_t { Png, Jpeg };

struct RtfPicture
{
    RtfPictureKind kind = RtfPictureKind::Png;
    QByteArray data;    // the encoded image bytes
    int widthTwips = 0; // shown size (\picwgoal x \picscalex), 0 = natural
    int heightTwips = 0;
};

// A run is either text in one format or a single picture.
struct RtfRun
{
    QString text; // \tab is '\t', \line is U+2028
    RtfCharFormat format;
    bool isPicture = false;
    RtfPicture picture;
};

enum class RtfAlign : std::uint8_t { Left, Centre, Right, Justify };

// The cell a paragraph of a table sits in (\trowd ... \cell ... \row).
struct RtfCellPlace
{
    int table = -1; // index into RtfDocument::tables, -1 = not in a table
    int row = 0;
    int column = 0;
    friend bool operator==(const RtfCellPlace &, const RtfCellPlace &) = default;
};

struct RtfTableRow
{
    int cells = 1;         // cells the row holds (\cell count)
    QList<int> cellRights; // right edge of each cell in twips (\cellxN), as written
    int left = 0;          // left edge of the row in twips (\trleftN)
    bool borders = false;  // any cell of the row has a border (\clbrdr..)
};

struct RtfTable
{
    QList<RtfTableRow> rows;
};

struct RtfParagraph
{
    RtfAlign align = RtfAlign::Left;
    int leftIndent = 0;  // twips (\li)
    int rightIndent = 0; // twips (\ri)
    int firstIndent = 0; // twips (\fi), may be negative
    int spaceBefore = 0; // twips (\sb)
    int spaceAfter = 0;  // twips (\sa)
    RtfCellPlace cell;   // where the paragraph sits when it belongs to a table
    QList<RtfRun> runs;
};

struct RtfDocument
{
    int codePage = 1252;  // \ansicpgN
    int defaultFont = -1; // index into fonts (\deffN), -1 = none
    QList<RtfFont> fonts;
    QList<RtfColour> colours;
    QList<RtfParagraph> paragraphs; // in reading order, table cells included
    QList<RtfTable> tables;
    bool truncated = false; // input ended inside an open group
};

// Bounds applied to untrusted input. The defaults suit explanation documents
// with generous room; tests may lower them.
struct RtfLimits
{
    int maxDepth = 512; // deeper groups are read with the outer state
    int maxFonts = 1024;
    int maxColours = 1024;
    qsizetype maxPictureBytes = 32 * 1024 * 1024;
    int maxPictureTwips = 31680; // 22 inches each way
    int maxUnicodeSkip = 16;     // largest \ucN honoured
    int maxTableColumns = 64;    // further cells of a row join its last one
    int maxTableCells = 65536;   // rows x columns of all tables; beyond, rows are paragraphs
};

// True when the bytes look like an RTF document ("{\rtf" after optional
// white space or a UTF-8 byte order mark).
bool isRtf(const QByteArray &data);

// Reads RTF bytes into *doc. Answers false (and leaves *doc empty) when the
// bytes are not RTF; otherwise true with the best reading of the document,
// also when it is cut short or damaged.
bool readRtf(const QByteArray &data, RtfDocument *doc, const RtfLimits &limits = RtfLimits());

// RTF reader: one pass over the bytes with an explicit stack of group states.
#include "explain/rtf/rtf_reader.h"

#include "explain/rtf/rtf_code_pages.h"
#include "explain/rtf/rtf_keywords.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <vector>

namespace {

using namespace rtf_internal;

// Digits stop accumulating once the value exceeds this, so a long digit string cannot overflow;
// for example 12 digits end at this bound.
constexpr int kMaxParam = 1000000000; // numeric parameters are clamped to +-this
// Longer words become Kw::Unknown without a look-up.
constexpr int kMaxWordLetters = 32;

// Where the bytes and words of a group go: shown text, nowhere, the font or colour table being
// read, or picture data.
enum class Dest : std::uint8_t { Text, Skip, FontTable, ColourTable, Picture };

constexpr int kMaxTwips = 31680;     // 22 inches: bound of lengths and positions
constexpr int kMaxHalfPoints = 3276; // largest font size, in half-points
constexpr int kFullShading = 10000;  // \chshdngN is in hundredths of a percent
constexpr int kDefaultRaise = 6;     // \up and \dn without a number, in half-points

// Paragraph properties of a group; endParagraph copies them into each paragraph it ends.
struct ParaProps
{
    RtfAlign align = RtfAlign::Left;
    int leftIndent = 0, rightIndent = 0, firstIndent = 0, spaceBefore = 0, spaceAfter = 0;
    bool inTable = false; // \intbl
};

// Text is shown with the associated properties of its kind of characters:
// low (ASCII), high (other single-byte) or double-byte (East Asian).
enum class CharKind : std::uint8_t { Low, High, Double };
// Number of CharKind values; it sizes the per-group array of associated properties.
constexpr std::size_t kCharKinds = 3;
constexpr int kRightToLeft = -1; // \rtlch, \ltrch: associated properties of
                                 // right-to-left text, which is not shown apart

// Associated character properties of one kind of characters (\af, \afs, \ab,
// \ai after \loch, \hich or \dbch); what is not given follows the run's own.
struct AssocProps
{
    std::int8_t bold = -1; // -1 = not given
    std::int8_t italic = -1;
    int halfPoints = 0; // 0 = not given
    int fontIndex = -2; // -2 = not given, -1 = the default font
};

// Formatting and destination of one group. A new group starts as a copy of its parent, and its
// changes end with its closing brace because the state is popped.
struct State
{
    RtfCharFormat format;
    // Kept so \plain can reset it; the resolved colour itself lives in format.
    int colourIndex = 0;
    int highlightIndex = 0;
    int shadeBack = 0; // \chcbpatN
    int shadeFore = 0; // \chcfpatN
    int shading = 0;   // \chshdngN
    // Indexed by CharKind; filled only by the associated words while assocKind names a kind.
    std::array<AssocProps, kCharKinds> assoc{};
    int assocKind = kRightToLeft; // the kind \af, \afs, \ab and \ai apply to
    bool hasAssoc = false;        // some associated property is given
    int fontIndex = -1;           // index into the font list, -1 = the default font
    int unicodeSkip = 1;          // \ucN
    Dest dest = Dest::Text;
    bool ownsPicture = false; // this group opened the \pict being collected
    ParaProps para;
};

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Reader
{
public:
    // Reserves room for the most states the stack can hold, with maxDepth clamped to between 1 and
    // 65536, so pushing never reallocates while reading.
    Reader(const QByteArray &data, RtfDocument *doc, const RtfLimits &limits)
        : m_data(reinterpret_cast<const unsigned char *>(data.constData())),
          m_size(data.size()),
          m_doc(doc),
          m_limits(limits)
    {
        m_stack.reserve(std::size_t(std::clamp(limits.maxDepth, 1, 1 << 16)) + 1);
    }

    void run();

private:
    // --- input ---
    const unsigned char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;

    RtfDocument *m_doc;
    RtfLimits m_limits;

    // --- state ---
    std::vector<State> m_stack;
    // Past the depth bound no state is pushed: braces only change this count, and all those groups
    // share the deepest state.
    int m_overflowDepth = 0;  // groups opened beyond the depth bound
    int m_overflowSkipAt = 0; // overflow level whose group began skipping
    // Destination of the shared state before skipping began; it is restored when that overflow
    // level closes.
    Dest m_overflowSkipSaved = Dest::Text;
    bool m_pendingStar = false; // last token was \*
    int m_skipLeft = 0;         // fallback bytes still to skip after \u
    int m_deffNumber = -1;
    // Maps \fN numbers to indices in the document's font list; the first entry of a number wins.
    QHash<int, int> m_fontByNumber; // \fN -> index into the font list
    bool m_done = false;

    // text not yet decoded, all in the current format and code page
    QByteArray m_bytes;
    // Code page under which m_bytes were collected; a change of code page flushes them first.
    int m_bytesCodePage = 0;
    // One decoder per code page, created on first use and kept for the whole read.
    std::map<int, QStringDecoder> m_decoders;

    RtfParagraph m_paragraph;
    // Reset at each paragraph end, so weak characters at the start of a paragraph count as low.
    CharKind m_lastStrong = CharKind::Low; // kind of the paragraph's last strong character

    // table being read
    int m_table = -1; // index into the document's tables, -1 = none
    // Counts only rows actually appended to the table, since flat and empty rows do not advance
    // it.
    int m_row = 0;    // row of m_table being read
    int m_column = 0; // its cell being read
    int m_rowCells = 0;
    bool m_rowOpen = false;
    // Set for the rest of the row once cellPlace finds the cell bound exceeded.
    bool m_rowFlat = false; // the cell bound is reached: the row's cells are paragraphs
    RtfTableRow m_rowDef;   // \trowd ... \cellx of the row
    // A cell border word was seen and waits for the next \cellx to mark the row as bordered.
    bool m_borderPending = false;
    int m_tableColumns = 0;   // widest row of m_table
    // Added up in leaveTable, so the cell bound covers all tables of the document together.
    qint64 m_cellsBefore = 0; // rows x columns of the tables read before

    // font table entry being read
    RtfFont m_font;
    QByteArray m_fontName;
    bool m_fontOpen = false;

    // colour table entry being read
    RtfColour m_colour;
    bool m_colourHasPart = false;

    // picture being read
    RtfPicture m_picture;
    int m_pictureKind = 0; // 0 none/other, 1 png, 2 jpeg
    int m_picW = 0, m_picH = 0, m_picWGoal = 0, m_picHGoal = 0, m_scaleX = 100, m_scaleY = 100;
    // First hex digit of a picture byte waiting for its second, -1 when none.
    int m_hexHigh = -1;
    bool m_pictureTooBig = false;

    State &top() { return m_stack.back(); }

    // Inside the overflow region, the first level that starts skipping records itself and the
    // previous destination. For example, with the bound reached, {a {\*\x b} c}: the inner group
    // begins skipping at overflow level 2, and its closing brace restores the text destination, so
    // c is read.
    void setSkip()
    {
        if (m_overflowDepth > 0 && m_overflowSkipAt == 0 && top().dest != Dest::Skip) {
            // groups beyond the depth bound share one state: remember where skipping began
            m_overflowSkipAt = m_overflowDepth;
            m_overflowSkipSaved = top().dest;
        }
        top().dest = Dest::Skip;
    }

    // The code page comes from the charset of the group's font, or of the default font; without a
    // known font it is the document's code page.
    int currentCodePage()
    {
        const State &s = top();
        int idx = s.fontIndex >= 0 ? s.fontIndex : m_doc->defaultFont;
        if (idx >= 0 && idx < m_doc->fonts.size())
            return codePageForCharset(m_doc->fonts.at(idx).charset, m_doc->codePage);
        return m_doc->codePage;
    }

    void openGroup();
    void closeGroup();
    void controlWord();
    void controlSymbol(unsigned char c);
    void handleWord(Kw kw, std::string_view word, bool hasParam, int param);
    void byteCharacter(unsigned char first, bool escaped);
    void textBytes();
    void binary(int count);

    void flushBytes();
    void appendString(const QString &s);
    void appendRun(const QString &text, const RtfCharFormat &format);
    RtfCharFormat formatFor(const State &s, CharKind kind) const;
    void resolveBackground(State &s) const;
    RtfColour colourAt(int index) const;
    CharKind kindOf(char32_t c);
    void appendChar(char16_t c)
    {
        flushBytes();
        appendString(QString(QChar(c)));
    }
    void endParagraph(bool inCell = false);
    RtfCellPlace cellPlace();
    void openRow();
    void finishRow();
    void leaveTable();
    void startPicture();
    void finishPicture();
    void finishFont();
    void resolveDefaultFont();
    QString decode(int cp, const QByteArray &bytes);
};

// Stateless decoders make each call independent of earlier ones. An unknown or invalid code page
// falls back to Latin-1, under which every byte yields a character.
QString Reader::decode(int cp, const QByteArray &bytes)
{
    auto it = m_decoders.find(cp);
    if (it == m_decoders.end()) {
        const char *name = codecName(cp);
        QStringDecoder d =
                name ? QStringDecoder(name, QStringDecoder::Flag::Stateless)
                     : QStringDecoder(QStringDecoder::Latin1, QStringDecoder::Flag::Stateless);
        if (!d.isValid())
            d = QStringDecoder(QStringDecoder::Latin1, QStringDecoder::Flag::Stateless);
        it = m_decoders.emplace(cp, std::move(d)).first;
    }
    return it->second.decode(bytes);
}

// Must run before any change of format, code page or paragraph, so the pending bytes take the
// format in effect when they were read.
void Reader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    QString s = decode(m_bytesCodePage, m_bytes);
    m_bytes.clear();
    appendString(s);
}

// Index 0 and indices outside the table give a default-constructed RtfColour.
RtfColour Reader::colourAt(int index) const
{
    return index > 0 && index < m_doc->colours.size() ? m_doc->colours.at(index) : RtfColour();
}

// The one background colour of a run: a highlight, else the character shading
// (the pattern colour laid over the background colour at the shading's share).
void Reader::resolveBackground(State &s) const
{
    const RtfColour highlight = colourAt(s.highlightIndex);
    if (!highlight.automatic || (s.shadeBack <= 0 && s.shading <= 0)) {
        s.format.highlight = highlight;
        return;
    }
    const RtfColour back = colourAt(s.shadeBack);
    const RtfColour fore = colourAt(s.shadeFore);
    const int share = std::clamp(s.shading, 0, kFullShading);
    auto mix = [share](int b, int f) {
        return std::uint8_t((b * (kFullShading - share) + f * share) / kFullShading);
    };
    RtfColour c;
    c.automatic = false;
    c.red = mix(back.automatic ? 255 : back.red, fore.automatic ? 0 : fore.red);
    c.green = mix(back.automatic ? 255 : back.green, fore.automatic ? 0 : fore.green);
    c.blue = mix(back.automatic ? 255 : back.blue, fore.automatic ? 0 : fore.blue);
    s.format.highlight = c;
}

// The font is the group's font or the default font. The properties given for the character kind
// override bold, italic, size and font; those not given keep the group's own values.
RtfCharFormat Reader::formatFor(const State &s, CharKind kind) const
{
    RtfCharFormat f = s.format;
    f.font = s.fontIndex >= 0 ? s.fontIndex : m_doc->defaultFont;
    if (!s.hasAssoc)
        return f;
    const AssocProps &a = s.assoc.at(std::size_t(kind));
    if (a.bold >= 0)
        f.bold = a.bold != 0;
    if (a.italic >= 0)
        f.italic = a.italic != 0;
    if (a.halfPoints > 0)
        f.halfPoints = a.halfPoints;
    // fontIndex -1 stands for the default font, and -2 means not given.
    if (a.fontIndex >= -1)
        f.font = a.fontIndex >= 0 ? a.fontIndex : m_doc->defaultFont;
    return f;
}

// The kind of a character; one that belongs to no script (spaces, digits,
// punctuation) goes with the strong character before it.
CharKind Reader::kindOf(char32_t c)
{
    if (isDoubleByteCharacter(c))
        return m_lastStrong = CharKind::Double;
    const QChar::Script script = QChar::script(c);
    if (script == QChar::Script_Common || script == QChar::Script_Inherited)
        return m_lastStrong;
    // Strong characters below 0x80 are low; all others outside double-byte are high.
    return m_lastStrong = c < 0x80 ? CharKind::Low : CharKind::High;
}

// Text in the same format as the last text run joins it, so a paragraph holds one run per change
// of format. A picture run is never extended.
void Reader::appendRun(const QString &text, const RtfCharFormat &format)
{
    if (!m_paragraph.runs.isEmpty() && !m_paragraph.runs.constLast().isPicture &&
        m_paragraph.runs.constLast().format == format) {
        m_paragraph.runs.last().text += text;
        return;
    }
    RtfRun run;
    run.text = text;
    run.format = format;
    m_paragraph.runs.append(std::move(run));
}

// Without associated properties the kind does not matter, so the whole string is one run.
void Reader::appendString(const QString &s)
{
    if (s.isEmpty())
        return;
    const State &st = top();
    if (!st.hasAssoc) {
        appendRun(s, formatFor(st, CharKind::Low));
        return;
    }
    // split where the kind of characters changes
    qsizetype start = 0;
    CharKind runKind = CharKind::Low;
    qsizetype i = 0;
    while (i < s.size()) {
        char32_t c = s.at(i).unicode();
        qsizetype width = 1;
        // A surrogate pair is looked up as one code point so its real script decides; an unpaired
        // surrogate is taken on its own.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
            width = 2;
        }
        const CharKind kind = kindOf(c);
        // The i > start test keeps an empty run from forming before the first character.
        if (i > start && kind != runKind) {
            appendRun(s.mid(start, i - start), formatFor(st, runKind));
            start = i;
        }
        runKind = kind;
        i += width;
    }
    appendRun(s.mid(start), formatFor(st, runKind));
}

// Ends the paragraph being read. It goes into the table's current cell when it
// ends a cell, is marked as table text (\intbl) or a row is open (some
// writers reset \intbl with \pard inside a cell).
void Reader::endParagraph(bool inCell)
{
    // The paragraph properties are those of the group current at the end, not at the start.
    flushBytes();
    const ParaProps &p = top().para;
    m_paragraph.align = p.align;
    m_paragraph.leftIndent = p.leftIndent;
    m_paragraph.rightIndent = p.rightIndent;
    m_paragraph.firstIndent = p.firstIndent;
    m_paragraph.spaceBefore = p.spaceBefore;
    m_paragraph.spaceAfter = p.spaceAfter;
    // Otherwise the paragraph is plain text, and any open table is closed so the next row starts a
    // new table.
    if (inCell || p.inTable || m_rowOpen)
        m_paragraph.cell = cellPlace();
    else
        leaveTable();
    m_doc->paragraphs.append(std::move(m_paragraph));
    m_paragraph = RtfParagraph();
    m_lastStrong = CharKind::Low;
}

// Does nothing while a row is open. A new table is created only when none is open, so successive
// rows share one table until leaveTable.
void Reader::openRow()
{
    if (m_rowOpen)
        return;
    m_rowOpen = true;
    m_rowFlat = false;
    m_column = 0;
    m_rowCells = 0;
    if (m_table < 0) {
        m_doc->tables.append(RtfTable());
        m_table = int(m_doc->tables.size()) - 1;
        m_row = 0;
        m_tableColumns = 0;
    }
}

// The cell for a paragraph of the open row; none (a plain paragraph) once
// the tables would hold more cells than the bound.
RtfCellPlace Reader::cellPlace()
{
    openRow();
    const int columns = std::max(m_tableColumns, m_column + 1);
    if (m_rowFlat || m_cellsBefore + qint64(m_row + 1) * columns > m_limits.maxTableCells) {
        m_rowFlat = true;
        return RtfCellPlace();
    }
    m_tableColumns = columns;
    m_rowCells = std::max(m_rowCells, m_column + 1);
    return RtfCellPlace{m_table, m_row, m_column};
}

// The row takes the latest row definition (edges, left, borders) and its cell count from the cells
// that received paragraphs. A flat row or a row without cells is dropped, and m_row is not
// advanced.
void Reader::finishRow()
{
    if (!m_rowOpen)
        return;
    m_rowOpen = false;
    if (m_rowFlat || m_rowCells == 0)
        return;
    RtfTableRow row = m_rowDef;
    row.cells = m_rowCells;
    m_doc->tables[m_table].rows.append(std::move(row));
    ++m_row;
}

// A table left without rows is removed only while it is still the last one, so stored table
// indices stay valid.
void Reader::leaveTable()
{
    finishRow();
    if (m_table < 0)
        return;
    if (m_doc->tables.at(m_table).rows.isEmpty() && m_table == m_doc->tables.size() - 1)
        m_doc->tables.removeLast(); // every row of it was read as paragraphs
    else
        m_cellsBefore += qint64(m_row) * m_tableColumns;
    m_table = -1;
}

// Pending bytes are flushed so they keep the outer group's format. The first brace creates the
// root state with defaults.
void Reader::openGroup()
{
    flushBytes();
    m_skipLeft = 0;
    m_pendingStar = false;
    if (m_stack.empty()) {
        m_stack.emplace_back();
        return;
    }
    if (int(m_stack.size()) >= m_limits.maxDepth) {
        ++m_overflowDepth; // read on with the state of the deepest group kept
        return;
    }
    State s = top();
    // The copy must not own the parent's picture, or closing the child would finish that picture
    // early.
    s.ownsPicture = false;
    m_stack.push_back(s);
}

// A closing brace in the overflow region only undoes its count, and restores the destination if
// skipping began at that level.
void Reader::closeGroup()
{
    flushBytes();
    m_skipLeft = 0;
    m_pendingStar = false;
    if (m_overflowDepth > 0) {
        if (m_overflowSkipAt == m_overflowDepth) {
            top().dest = m_overflowSkipSaved;
            m_overflowSkipAt = 0;
        }
        --m_overflowDepth;
        return;
    }
    if (m_stack.empty())
        return;
    // Closing the root group ends a last paragraph that was not ended by \par.
    if (m_stack.size() == 1 && !m_paragraph.runs.isEmpty())
        endParagraph(); // the document ends without a final \par
    const State closing = top();
    // Only closing the outermost font table group finishes an open entry that has no ';'. Inner
    // entry groups sit inside a font table destination, so they do not.
    if (closing.dest == Dest::FontTable && m_fontOpen && m_stack.size() >= 2 &&
        m_stack[m_stack.size() - 2].dest != Dest::FontTable)
        finishFont();
    // The picture is finished before the pop, while the closing group's state is still on top.
    if (closing.ownsPicture)
        finishPicture();
    if (closing.dest == Dest::FontTable && m_stack.size() >= 2 &&
        m_stack[m_stack.size() - 2].dest != Dest::FontTable)
        resolveDefaultFont();
    m_stack.pop_back();
    if (m_stack.empty())
        m_done = true; // the closing brace of the document
}

// Called at \deff and again when the font table closes, because \deff usually comes before the
// fonts it names. An unknown number gives -1.
void Reader::resolveDefaultFont()
{
    auto it = m_fontByNumber.constFind(m_deffNumber);
    m_doc->defaultFont = it != m_fontByNumber.constEnd() ? it.value() : -1;
}

// The name is decoded with the code page of the entry's own charset. At the font bound the name is
// decoded but not stored, and a duplicate number keeps its first entry.
void Reader::finishFont()
{
    if (!m_fontOpen)
        return;
    m_fontOpen = false;
    QByteArray name = m_fontName.trimmed();
    m_fontName.clear();
    m_font.name = decode(codePageForCharset(m_font.charset, m_doc->codePage), name);
    if (m_doc->fonts.size() >= m_limits.maxFonts)
        return;
    if (!m_fontByNumber.contains(m_font.number)) {
        m_fontByNumber.insert(m_font.number, int(m_doc->fonts.size()));
        m_doc->fonts.append(m_font);
    }
}

// Resets every picture field, so nothing from an earlier picture carries over.
void Reader::startPicture()
{
    m_picture = RtfPicture();
    m_pictureKind = 0;
    m_picW = m_picH = m_picWGoal = m_picHGoal = 0;
    m_scaleX = m_scaleY = 100;
    m_hexHigh = -1;
    m_pictureTooBig = false;
    top().dest = Dest::Picture;
    top().ownsPicture = true;
}

// Only PNG or JPEG data that stayed within the byte bound becomes a run. Shown size is goal ×
// scale / 100; for example goal 2880 at scale 50 gives 1440 twips. A missing goal gives 0, which
// tells the Qt side to use the image's own size.
void Reader::finishPicture()
{
    if (m_pictureKind == 0 || m_pictureTooBig || m_picture.data.isEmpty()) {
        m_picture = RtfPicture();
        return;
    }
    m_picture.kind = m_pictureKind == 1 ? RtfPictureKind::Png : RtfPictureKind::Jpeg;
    auto shown = [this](int goal, int scale) {
        if (goal <= 0)
            return 0;
        long long t = (long long)goal * scale / 100;
        return int(std::clamp<long long>(t, 0, m_limits.maxPictureTwips));
    };
    m_picture.widthTwips = shown(m_picWGoal, m_scaleX);
    m_picture.heightTwips = shown(m_picHGoal, m_scaleY);
    // the picture sits in the paragraph of the group that encloses it
    RtfRun run;
    run.isPicture = true;
    run.format = top().format;
    run.picture = std::move(m_picture);
    m_picture = RtfPicture();
    m_paragraph.runs.append(std::move(run));
}

// Takes at most the bytes that remain, and none for a negative count. The bytes are stored only
// while a picture is being read; in any other destination they are passed over.
void Reader::binary(int count)
{
    qsizetype left = m_size - m_pos;
    qsizetype take = std::min<qsizetype>(std::max(count, 0), left);
    if (!m_stack.empty() && top().dest == Dest::Picture && m_skipLeft == 0) {
        if (m_picture.data.size() + take > m_limits.maxPictureBytes)
            m_pictureTooBig = true;
        else
            m_picture.data.append(reinterpret_cast<const char *>(m_data + m_pos), take);
    }
    m_pos += take;
}

// A character given by a byte: a raw byte or \'hh. A lead byte of a
// double-byte code page takes the next byte with it (from a following \'hh,
// or raw even when that byte is a backslash or a brace).
// Inside a \u fallback the count of \ucN is in bytes: each \'hh is one
// byte on its own and takes no other byte with it; a raw lead byte still
// takes its raw trail byte (alone it could read as a control) and the two
// count as two bytes.
void Reader::byteCharacter(unsigned char first, bool escaped)
{
    const int cp = currentCodePage();
    const bool inFallback = m_skipLeft > 0;
    unsigned char pair[2] = {first, 0};
    int count = 1;
    if (isDoubleByteCodePage(cp) && isLeadByte(cp, first) && m_pos < m_size &&
        !(inFallback && escaped)) {
        // For example, a lead \'81 followed by \'40 gives the pair 0x81 0x40 and moves past the
        // four bytes of the escape.
        if (m_pos + 3 < m_size && m_data[m_pos] == '\\' && m_data[m_pos + 1] == '\'' &&
            hexValue(m_data[m_pos + 2]) >= 0 && hexValue(m_data[m_pos + 3]) >= 0) {
            // In a fallback a raw lead byte does not take an escaped trail, so it stays a single
            // byte.
            if (!inFallback) {
                pair[1] = (unsigned char)(hexValue(m_data[m_pos + 2]) * 16 +
                                          hexValue(m_data[m_pos + 3]));
                m_pos += 4;
                count = 2;
            }
        } else if (isTrailByte(cp, m_data[m_pos])) {
            pair[1] = m_data[m_pos++];
            count = 2;
        }
    }
    if (inFallback) {
        // Fallback bytes are only counted down, never shown.
        m_skipLeft = std::max(0, m_skipLeft - count);
        return;
    }
    switch (top().dest) {
    case Dest::Text:
        if (!m_bytes.isEmpty() && m_bytesCodePage != cp)
            flushBytes();
        m_bytesCodePage = cp;
        m_bytes.append(reinterpret_cast<const char *>(pair), count);
        break;
    case Dest::FontTable:
        // ';' ends a font entry. Name bytes beyond 256 are dropped.
        if (count == 1 && first == ';') {
            finishFont();
        } else if (m_fontOpen && m_fontName.size() < 256) {
            m_fontName.append(reinterpret_cast<const char *>(pair), count);
        }
        break;
    case Dest::ColourTable:
        // An entry with no colour part is automatic; the usual leading ";" gives entry 0 as
        // automatic. Entries past the colour bound are not stored.
        if (count == 1 && first == ';') {
            if (m_doc->colours.size() < m_limits.maxColours) {
                RtfColour c = m_colour;
                c.automatic = !m_colourHasPart;
                m_doc->colours.append(c);
            }
            m_colour = RtfColour();
            m_colourHasPart = false;
        }
        break;
    case Dest::Picture:
        // Bytes that are not hex digits, such as spaces, are ignored; every two digits form one
        // byte.
        if (count == 1) {
            int v = hexValue(first);
            if (v < 0)
                break;
            if (m_hexHigh < 0) {
                m_hexHigh = v;
            } else {
                if (m_picture.data.size() >= m_limits.maxPictureBytes)
                    m_pictureTooBig = true;
                else
                    m_picture.data.append(char(m_hexHigh * 16 + v));
                m_hexHigh = -1;
            }
        }
        break;
    case Dest::Skip:
        break;
    }
}

// A run of plain ASCII text bytes in the text destination, taken at once.
void Reader::textBytes()
{
    // Stops at any byte that needs its own handling, so the caller sees braces, control words,
    // line ends and high bytes one at a time.
    const int cp = currentCodePage();
    if (!m_bytes.isEmpty() && m_bytesCodePage != cp)
        flushBytes();
    m_bytesCodePage = cp;
    qsizetype start = m_pos;
    while (m_pos < m_size) {
        unsigned char c = m_data[m_pos];
        if (c >= 0x80 || c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n' || c < 0x20)
            break;
        ++m_pos;
    }
    m_bytes.append(reinterpret_cast<const char *>(m_data + start), m_pos - start);
}

void Reader::controlSymbol(unsigned char c)
{
    if (c == '\'') {
        int hi = m_pos < m_size ? hexValue(m_data[m_pos]) : -1;
        int lo = m_pos + 1 < m_size ? hexValue(m_data[m_pos + 1]) : -1;
        // For example, \'4 followed by a non-hex byte consumes the one hex digit and yields
        // nothing.
        if (hi < 0 || lo < 0) {
            // a broken escape: drop what there is of it
            if (hi >= 0)
                ++m_pos;
            return;
        }
        m_pos += 2;
        byteCharacter((unsigned char)(hi * 16 + lo), true);
        return;
    }
    // Marks the next control word as starred.
    if (c == '*') {
        m_pendingStar = true;
        return;
    }
    // Any other control symbol inside a fallback counts as one fallback character.
    if (m_skipLeft > 0) {
        --m_skipLeft;
        return;
    }
    switch (c) {
    // Escaped braces and backslashes are literal characters; they are marked escaped so they do
    // not pair as trail bytes in a fallback.
    case '\\':
    case '{':
    case '}':
        byteCharacter(c, true);
        break;
    // A backslash followed by a line end acts as \par.
    case '\r':
    case '\n':
        if (top().dest == Dest::Text)
            endParagraph();
        break;
    case '~':
        if (top().dest == Dest::Text)
            appendChar(u'\u00A0');
        break;
    case '_':
        if (top().dest == Dest::Text)
            appendChar(u'\u2011');
        break;
    case '\t':
        if (top().dest == Dest::Text)
            appendChar(u'\t');
        break;
    default:
        break; // \- \| \: and unknown symbols have no text
    }
}

void Reader::controlWord()
{
    // letters
    qsizetype start = m_pos;
    while (m_pos < m_size && ((m_data[m_pos] >= 'a' && m_data[m_pos] <= 'z') ||
                              (m_data[m_pos] >= 'A' && m_data[m_pos] <= 'Z')))
        ++m_pos;
    qsizetype letters = m_pos - start;
    std::string_view word(reinterpret_cast<const char *>(m_data + start), std::size_t(letters));
    // optional numeric parameter
    bool hasParam = false;
    bool negative = false;
    long long value = 0;
    // A minus sign counts only when a digit follows it.
    if (m_pos < m_size && m_data[m_pos] == '-' && m_pos + 1 < m_size && m_data[m_pos + 1] >= '0' &&
        m_data[m_pos + 1] <= '9') {
        negative = true;
        ++m_pos;
    }
    while (m_pos < m_size && m_data[m_pos] >= '0' && m_data[m_pos] <= '9') {
        hasParam = true;
        if (value <= kMaxParam)
            value = value * 10 + (m_data[m_pos] - '0');
        ++m_pos;
    }
    if (m_pos < m_size && m_data[m_pos] == ' ')
        ++m_pos; // the delimiting space belongs to the control word
    int param = int(std::min<long long>(value, kMaxParam));
    if (negative)
        param = -param;

    // Read and clear the star before any early return, so it never reaches a later word.
    const Kw kw = letters <= kMaxWordLetters ? keywordFor(word) : Kw::Unknown;
    const bool star = m_pendingStar;
    m_pendingStar = false;

    if (kw == Kw::Bin) {
        // the bytes of \bin are never text; inside a \u fallback they are one character
        const int count = hasParam ? param : 0;
        if (m_skipLeft > 0) {
            --m_skipLeft;
            m_pos += std::min<qsizetype>(std::max(count, 0), m_size - m_pos);
            return;
        }
        binary(count);
        return;
    }
    // Any other control word inside a fallback counts as one skipped character.
    if (m_skipLeft > 0) {
        --m_skipLeft;
        return;
    }
    // A starred word other than these two makes the group skip, even when this reader knows the
    // word.
    if (star && kw != Kw::ReadDest && kw != Kw::SkipDest) {
        // an ignorable destination this reader does not know
        setSkip();
        return;
    }
    handleWord(kw, word, hasParam, param);
}

void Reader::handleWord(Kw kw, std::string_view word, bool hasParam, int param)
{
    Q_UNUSED(word);
    State &s = top();
    // A word without a number, or with a nonzero one, switches on, so \b0 switches bold off.
    const bool on = !hasParam || param != 0;
    auto formatChange = [this]() { flushBytes(); };
    auto twips = [](int v) { return std::clamp(v, -kMaxTwips, kMaxTwips); };
    // Gives no target under \rtlch or \ltrch, so the associated words there change nothing.
    auto assoc = [&s]() -> AssocProps * {
        if (s.assocKind == kRightToLeft)
            return nullptr;
        s.hasAssoc = true;
        return &s.assoc.at(std::size_t(s.assocKind));
    };

    if (s.dest == Dest::Skip)
        return; // nothing inside a skipped destination matters but its braces

    switch (kw) {
    case Kw::Unknown:
        return;
    case Kw::Ansi:
        // Sets the code page only when none is set yet; a later \ansicpg replaces it.
        if (m_doc->codePage == 0)
            m_doc->codePage = 1252;
        return;
    case Kw::Mac:
    case Kw::Pc:
    case Kw::Pca:
        return;
    case Kw::AnsiCpg:
        if (hasParam && param > 0 && param < 65536) {
            // Flushing first keeps bytes already collected under the old code page.
            flushBytes();
            m_doc->codePage = param;
        }
        return;
    case Kw::Deff:
        m_deffNumber = param;
        resolveDefaultFont();
        return;
    case Kw::FontTbl:
        flushBytes();
        s.dest = Dest::FontTable;
        return;
    case Kw::ColorTbl:
        flushBytes();
        s.dest = Dest::ColourTable;
        m_colour = RtfColour();
        m_colourHasPart = false;
        return;
    case Kw::F:
        // Inside the font table \fN starts a new entry and finishes the previous one if it lacked
        // ';'.
        if (s.dest == Dest::FontTable) {
            finishFont();
            m_font = RtfFont();
            m_font.number = param;
            m_fontName.clear();
            m_fontOpen = true;
            return;
        }
        formatChange();
        {
            auto it = m_fontByNumber.constFind(param);
            // An unknown number selects the default font.
            s.fontIndex = it != m_fontByNumber.constEnd() ? it.value() : -1;
        }
        return;
    case Kw::FCharset:
        if (s.dest == Dest::FontTable && m_fontOpen)
            m_font.charset = std::clamp(param, 0, 255);
        return;
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
        if (s.dest == Dest::ColourTable) {
            auto v = std::uint8_t(std::clamp(param, 0, 255));
            if (kw == Kw::Red)
                m_colour.red = v;
            else if (kw == Kw::Green)
                m_colour.green = v;
            else
                m_colour.blue = v;
            m_colourHasPart = true;
        }
        return;
    case Kw::SkipDest:
        flushBytes();
        setSkip();
        return;
    case Kw::ReadDest:
        if (s.dest == Dest::Picture || s.dest == Dest::Text)
            return;
        return;
    case Kw::Pict:
        // \pict starts a picture only in shown text; anywhere else it is ignored.
        if (s.dest == Dest::Text) {
            flushBytes();
            startPicture();
        }
        return;
    default:
        break;
    }

    if (s.dest == Dest::Picture) {
        switch (kw) {
        case Kw::PngBlip:
            m_pictureKind = 1;
            break;
        case Kw::JpegBlip:
            m_pictureKind = 2;
            break;
        case Kw::OtherBlip:
            m_pictureKind = 0;
            break;
        case Kw::PicW:
            // These values are only stored.
            m_picW = std::clamp(param, 0, 1 << 20);
            break;
        case Kw::PicH:
            m_picH = std::clamp(param, 0, 1 << 20);
            break;
        case Kw::PicWGoal:
            m_picWGoal = std::clamp(param, 0, m_limits.maxPictureTwips);
            break;
        case Kw::PicHGoal:
            m_picHGoal = std::clamp(param, 0, m_limits.maxPictureTwips);
            break;
        case Kw::PicScaleX:
            // Scale is a percentage from 1 to 1000; without a number it is 100.
            m_scaleX = std::clamp(hasParam ? param : 100, 1, 1000);
            break;
        case Kw::PicScaleY:
            m_scaleY = std::clamp(hasParam ? param : 100, 1, 1000);
            break;
        default:
            break;
        }
        return;
    }
    if (s.dest != Dest::Text)
        return;

    switch (kw) {
    case Kw::Par:
    case Kw::Sect:
    case Kw::Page:
    // These words end a paragraph like \par; a nested cell does not open a cell of its own.
    case Kw::NestCell:
        endParagraph();
        return;
    case Kw::Cell:
        endParagraph(true);
        // The column stops at the column bound less one, so extra cells pile into the last column;
        // with a bound of 64 it stays at 63.
        m_column = std::min(m_column + 1, std::max(m_limits.maxTableColumns, 1) - 1);
        return;
    case Kw::Row:
        if (!m_paragraph.runs.isEmpty())
            endParagraph(true); // text after the last cell joins that cell
        finishRow();
        return;
    case Kw::TRowD:
        // A new row definition starts, and the row opens so that the paragraphs after it count as
        // table text.
        m_rowDef = RtfTableRow();
        m_borderPending = false;
        openRow();
        return;
    case Kw::CellX:
        // Edges past the column bound are dropped. A cell border word seen before this \cellx
        // marks the whole row as bordered.
        if (m_rowDef.cellRights.size() < m_limits.maxTableColumns)
            m_rowDef.cellRights.append(twips(param));
        m_rowDef.borders = m_rowDef.borders || m_borderPending;
        m_borderPending = false;
        return;
    case Kw::TrLeft:
        m_rowDef.left = twips(param);
        return;
    case Kw::CellBorder:
        m_borderPending = true;
        return;
    case Kw::NoBorder:
        m_borderPending = false;
        return;
    case Kw::InTbl:
        s.para.inTable = true;
        return;
    case Kw::Line:
        appendChar(u'\u2028');
        return;
    case Kw::Tab:
        appendChar(u'\t');
        return;
    case Kw::Bullet:
        appendChar(u'\u2022');
        return;
    case Kw::EmDash:
        appendChar(u'\u2014');
        return;
    case Kw::EnDash:
        appendChar(u'\u2013');
        return;
    case Kw::EmSpace:
        appendChar(u'\u2003');
        return;
    case Kw::EnSpace:
        appendChar(u'\u2002');
        return;
    case Kw::LQuote:
        appendChar(u'\u2018');
        return;
    case Kw::RQuote:
        appendChar(u'\u2019');
        return;
    case Kw::LDblQuote:
        appendChar(u'\u201C');
        return;
    case Kw::RDblQuote:
        appendChar(u'\u201D');
        return;
    case Kw::U: {
        int v = param;
        if (v < 0)
            v += 65536;
        if (v >= 0 && v < 65536 && v != 0)
            appendChar(char16_t(v));
        m_skipLeft = std::clamp(s.unicodeSkip, 0, m_limits.maxUnicodeSkip);
        return;
    }
    case Kw::Uc:
        // Without a number the count is 1; it is clamped to the skip bound.
        s.unicodeSkip = std::clamp(hasParam ? param : 1, 0, m_limits.maxUnicodeSkip);
        return;
    case Kw::Plain:
        formatChange();
        // Resets character properties only; paragraph properties stay.
        s.format = RtfCharFormat();
        s.colourIndex = s.highlightIndex = 0;
        s.shadeBack = s.shadeFore = s.shading = 0;
        s.assoc = {};
        s.assocKind = kRightToLeft;
        s.hasAssoc = false;
        s.fontIndex = -1;
        return;
    case Kw::LoCh:
        s.assocKind = int(CharKind::Low);
        return;
    case Kw::HiCh:
        s.assocKind = int(CharKind::High);
        return;
    case Kw::DbCh:
        s.assocKind = int(CharKind::Double);
        return;
    case Kw::RtlCh:
    case Kw::LtrCh:
        s.assocKind = kRightToLeft;
        return;
    case Kw::AssocFont:
        formatChange();
        if (AssocProps *a = assoc()) {
            auto it = m_fontByNumber.constFind(param);
            a->fontIndex = it != m_fontByNumber.constEnd() ? it.value() : -1;
        }
        return;
    case Kw::AssocSize:
        formatChange();
        if (AssocProps *a = assoc())
            a->halfPoints = hasParam ? std::clamp(param, 2, kMaxHalfPoints) : 24;
        return;
    case Kw::AssocBold:
        formatChange();
        if (AssocProps *a = assoc())
            a->bold = on ? 1 : 0;
        return;
    case Kw::AssocItalic:
        formatChange();
        if (AssocProps *a = assoc())
            a->italic = on ? 1 : 0;
        return;
    case Kw::Up:
    case Kw::Dn: {
        formatChange();
        // Without a number the shift is kDefaultRaise; \dn stores it negative.
        const int by =
                std::clamp(hasParam ? param : kDefaultRaise, -kMaxHalfPoints, kMaxHalfPoints);
        s.format.raise = kw == Kw::Up ? by : -by;
        return;
    }
    case Kw::B:
        formatChange();
        s.format.bold = on;
        return;
    case Kw::I:
        formatChange();
        s.format.italic = on;
        return;
    case Kw::Ul:
        formatChange();
        s.format.underline = on;
        return;
    case Kw::UlNone:
        formatChange();
        s.format.underline = false;
        return;
    case Kw::Strike:
        formatChange();
        s.format.strike = on;
        return;
    case Kw::Super:
        formatChange();
        s.format.vertical = on ? RtfVerticalAlign::Super : RtfVerticalAlign::Normal;
        return;
    case Kw::Sub:
        formatChange();
        s.format.vertical = on ? RtfVerticalAlign::Sub : RtfVerticalAlign::Normal;
        return;
    case Kw::NoSuperSub:
        formatChange();
        s.format.vertical = RtfVerticalAlign::Normal;
        return;
    case Kw::Fs:
        formatChange();
        s.format.halfPoints = hasParam ? std::clamp(param, 2, kMaxHalfPoints) : 24;
        return;
    case Kw::Cf:
        formatChange();
        // The colour is looked up in the table as read so far; index 0 or an unknown index gives
        // the default colour.
        s.colourIndex = std::max(param, 0);
        s.format.colour = s.colourIndex > 0 && s.colourIndex < m_doc->colours.size()
                                  ? m_doc->colours.at(s.colourIndex)
                                  : RtfColour();
        return;
    case Kw::Highlight:
        formatChange();
        s.highlightIndex = std::max(param, 0);
        resolveBackground(s);
        return;
    case Kw::ChCbPat:
        formatChange();
        s.shadeBack = std::max(param, 0);
        resolveBackground(s);
        return;
    case Kw::ChCfPat:
        formatChange();
        s.shadeFore = std::max(param, 0);
        resolveBackground(s);
        return;
    case Kw::ChShdng:
        formatChange();
        s.shading = std::clamp(param, 0, kFullShading);
        resolveBackground(s);
        return;
    case Kw::Pard:
        // Also clears inTable, so a paragraph stays table text only through a following \intbl, a
        // \cell or an open row.
        s.para = ParaProps();
        return;
    case Kw::Ql:
        s.para.align = RtfAlign::Left;
        return;
    case Kw::Qc:
        s.para.align = RtfAlign::Centre;
        return;
    case Kw::Qr:
        s.para.align = RtfAlign::Right;
        return;
    case Kw::Qj:
        s.para.align = RtfAlign::Justify;
        return;
    case Kw::Li:
        s.para.leftIndent = twips(param);
        return;
    case Kw::Ri:
        s.para.rightIndent = twips(param);
        return;
    case Kw::Fi:
        s.para.firstIndent = twips(param);
        return;
    case Kw::Sb:
        // Spacing is clamped to be non-negative, unlike indents, which may be negative.
        s.para.spaceBefore = std::clamp(param, 0, kMaxTwips);
        return;
    case Kw::Sa:
        s.para.spaceAfter = std::clamp(param, 0, kMaxTwips);
        return;
    default:
        return;
    }
}

void Reader::run()
{
    // Stops at the root group's closing brace; anything after it is ignored.
    while (m_pos < m_size && !m_done) {
        unsigned char c = m_data[m_pos];
        switch (c) {
        case '{':
            ++m_pos;
            openGroup();
            continue;
        case '}':
            ++m_pos;
            closeGroup();
            continue;
        case '\\':
            ++m_pos;
            if (m_pos >= m_size)
                continue; // a lone backslash at the end
            {
                unsigned char n = m_data[m_pos];
                // Letters start a control word; anything else is a control symbol. Escapes that
                // yield bytes do not flush, so a double-byte character split over escapes stays
                // together.
                if ((n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z')) {
                    flushBytes();
                    controlWord();
                } else {
                    ++m_pos;
                    if (n != '\'' && n != '\\' && n != '{' && n != '}')
                        flushBytes();
                    controlSymbol(n);
                }
            }
            continue;
        case '\r':
        // Raw line ends are not text.
        case '\n':
            ++m_pos;
            continue;
        default:
            break;
        }
        // Plain bytes between \* and a word cancel the star.
        m_pendingStar = false;
        if (m_stack.empty()) {
            ++m_pos; // bytes before the first group are not part of the document
            continue;
        }
        // Fast path for runs of printable ASCII in shown text outside a fallback.
        if (c < 0x80 && c >= 0x20 && m_skipLeft == 0 && top().dest == Dest::Text) {
            textBytes();
            continue;
        }
        ++m_pos;
        if (c < 0x20 && c != '\t')
            continue; // stray control bytes carry no text
        // A raw tab counts as one fallback character.
        if (c == '\t') {
            if (m_skipLeft > 0)
                --m_skipLeft;
            else if (top().dest == Dest::Text)
                appendChar(u'\t');
            continue;
        }
        byteCharacter(c, false);
    }
    // An input that ends before the root group closes is marked truncated, but is kept as read so
    // far.
    if (!m_stack.empty()) {
        flushBytes();
        m_doc->truncated = !m_done;
    }
    if (!m_stack.empty() && !m_paragraph.runs.isEmpty())
        endParagraph();
    // Finishes a row still open and closes the table, which drops it if it got no rows.
    leaveTable();
}

} // namespace

bool isRtf(const QByteArray &data)
{
    // Allows an optional UTF-8 byte order mark and leading white space before "{\rtf".
    qsizetype i = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < data.size() &&
           (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

bool readRtf(const QByteArray &data, RtfDocument *doc, const RtfLimits &limits)
{
    // *doc is reset before the RTF check, so input that is not RTF leaves it as a default
    // document.
    if (!doc)
        return false;
    *doc = RtfDocument();
    if (!isRtf(data))
        return false;
    Reader reader(data, doc, limits);
    reader.run();
    return true;
}

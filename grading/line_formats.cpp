/*
 * Turns cells and box statuses into lines of the answer files and back, and checks single lines
 * against the written form. Writers emit fields through PrintWriter with commas between them.
 * Readers pull values in order from InputReader, so each reader must take fields in exactly the
 * order its writer wrote them. The lone double-quote symbol is written unquoted, so loneQuoteLine
 * splits it off before InputReader sees the line.
 */
#include "grading/line_formats.h"

#include "grading/tables.h"
#include "platform/textfile.h"

#include <QStringList>
#include <algorithm>

namespace {

const QLatin1StringView kNormalWord("futuu");
const QLatin1StringView kDenominatorWord("bunbo");
const QLatin1StringView kNumeratorWord("bunsi");
const QLatin1StringView kTrueWord("True");
const QLatin1StringView kFalseWord("False");

// Saturates rather than truncating: a stored 5000000000 becomes 2147483647, and -5000000000
// becomes -2147483648.
qint32 toInt32(qint64 v)
{
    return qint32(std::clamp<qint64>(v, INT32_MIN, INT32_MAX));
}

bool isFlagWord(const QString &v)
{
    // Letter case counts, so "true" or "TRUE" is not a flag word.
    return v == kTrueWord || v == kFalseWord;
}

int fieldCount(CellLineForm form)
{
    // Counts the symbol and level fields as well: the two flags of WithRoot make 4 fields, the one
    // flag of WithoutRoot makes 3.
    return form == CellLineForm::WithRoot ? 4 : 3;
}

// The double-quote symbol is stored as it is typed: a line that opens a
// quote and never closes it holds that symbol. True for such a line; `rest`
// is then what follows the symbol's comma ("" without one).
bool loneQuoteLine(const QString &line, QString *rest, bool *hasComma)
{
    // A line holding a second quote anywhere, such as "x" in quotes followed by its fields, is
    // left to InputReader. A line like `",futuu,False,False` gives rest "futuu,False,False" and
    // hasComma true. A bare `"` gives rest "" and hasComma false.
    if (!line.startsWith(QLatin1Char('"')) || line.indexOf(QLatin1Char('"'), 1) >= 0)
        return false;
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    *hasComma = comma >= 0;
    *rest = comma < 0 ? QString() : line.mid(comma + 1);
    return true;
}

} // namespace

// ---- level words -------------------------------------------------------------

QLatin1StringView cellLevelWord(CellLevel level)
{
    switch (level) {
    case CellLevel::Normal:
        return kNormalWord;
    case CellLevel::Denominator:
        return kDenominatorWord;
    case CellLevel::Numerator:
        return kNumeratorWord;
    case CellLevel::None:
        break;
    }
    // None, or any value outside the enum, gives the empty word, which cellLevelFromWord reads
    // back as None.
    return QLatin1StringView();
}

CellLevel cellLevelFromWord(QStringView word)
{
    if (word == kNormalWord)
        return CellLevel::Normal;
    if (word == kDenominatorWord)
        return CellLevel::Denominator;
    if (word == kNumeratorWord)
        return CellLevel::Numerator;
    return CellLevel::None;
}

// ---- cell lines --------------------------------------------------------------

void writeCellLine(PrintWriter &w, const StoredCell &cell, CellLineForm form)
{
    const QString comma = QStringLiteral(",");
    w.text(cell.symbol)
            .text(comma)
            .text(cellLevelWord(cell.level))
            .text(comma)
            .boolean(cell.exponent);
    // The root flag is written only for WithRoot; a WithoutRoot line ends after the exponent flag.
    if (form == CellLineForm::WithRoot)
        w.text(comma).boolean(cell.inRoot);
    w.newline();
}

QByteArray formatCellLines(std::span<const AnswerCell> cells, CellLineForm form)
{
    PrintWriter w;
    // Cells past kAnswerCells are dropped and never written.
    const size_t n = std::min<size_t>(cells.size(), kAnswerCells);
    for (size_t i = 0; i < n; ++i) {
        const AnswerCell &c = cells[i];
        // Only the four stored fields are copied, and WithoutRoot then leaves inRoot unwritten as
        // well.
        writeCellLine(w, {c.symbol, c.level, c.exponent, c.inRoot}, form);
    }
    return w.bytes();
}

QByteArray formatAnswerRecord(std::span<const AnswerCell> answer)
{
    return formatCellLines(answer, CellLineForm::WithRoot);
}

int parseAnswerRecord(const QByteArray &bytes, std::span<AnswerCell> cells)
{
    const int maxCells = int(std::min<size_t>(cells.size(), kAnswerCells));
    // Each line is one cell, and the loop writes cells[k] for the k-th line, so the line count
    // from textLines must stay within maxCells.
    const QStringList lines = textLines(fromCp932(bytes), maxCells);
    int k = 0;
    for (const QString &line : lines) {
        AnswerCell &c = cells[size_t(k)];
        // rest stays the whole line unless loneQuoteLine replaces it with the part after the
        // quote's comma.
        QString rest = line;
        bool hasComma = false;
        const bool quoteSymbol = loneQuoteLine(line, &rest, &hasComma);
        InputReader in(rest);
        // On the quote path the symbol is already consumed, so the reader starts at the level
        // field.
        c.symbol = quoteSymbol ? QStringLiteral("\"") : in.readText();
        c.level = cellLevelFromWord(in.readText());
        c.exponent = in.readBoolean();
        c.inRoot = in.readBoolean();
        ++k;
    }
    return k;
}

int readAcceptedCells(const QByteArray &bytes, std::span<StoredCell> cells, CellLineForm form)
{
    // The whole file is read as one stream of values rather than line by line, so line breaks only
    // separate values.
    InputReader in(bytes);
    size_t k = 0;
    while (k < cells.size() && !in.atEnd()) {
        StoredCell cell;
        cell.symbol = in.readText();
        // Every field but the last of a cell must be followed by more data. A file that ends here
        // drops the half-read cell instead of storing it with defaults.
        if (in.atEnd())
            break;
        cell.level = cellLevelFromWord(in.readText());
        if (in.atEnd())
            break;
        cell.exponent = in.readBoolean();
        if (form == CellLineForm::WithRoot) {
            if (in.atEnd())
                break;
            cell.inRoot = in.readBoolean();
        }
        cells[k++] = cell;
    }
    return int(k);
}

bool cellLineValid(const QString &line, CellLineForm form)
{
    QString rest = line;
    bool hasComma = false;
    const bool quoteSymbol = loneQuoteLine(line, &rest, &hasComma);
    // A bare `"` line has no level field at all, so it fails here.
    if (quoteSymbol && !hasComma)
        return false;
    InputReader in(rest);
    // The quote path has already skipped the symbol. Otherwise the symbol is read here, and it
    // must not be the last value on the line.
    if (!quoteSymbol) {
        in.readText();
        if (in.atEnd())
            return false;
    }
    if (cellLevelFromWord(in.readText()) == CellLevel::None)
        return false;
    // Starts at 2 because the symbol and level are read above, leaving one flag for WithoutRoot
    // and two for WithRoot.
    for (int i = 2; i < fieldCount(form); ++i) {
        if (in.atEnd() || !isFlagWord(in.readText()))
            return false;
    }
    // Any value after the last flag makes the line invalid.
    return in.atEnd();
}

// ---- status lines ------------------------------------------------------------

void writeBoxStatusLine(PrintWriter &w, const BoxStatus &s)
{
    const QString comma = QStringLiteral(",");
    w.text(s.tag)
            .text(comma)
            .number(s.value1)
            .text(comma)
            .number(s.value2)
            .text(comma)
            .number(s.value3)
            .text(comma)
            .number(s.alternatives)
            .text(comma)
            .boolean(s.correctOnce)
            .text(comma)
            .boolean(s.attempted)
            .text(comma)
            .boolean(s.extraFlag)
            .newline();
}

void readStatusLine(InputReader &in, BoxStatus &s)
{
    s.tag = in.readText();
    s.value1 = toInt32(in.readNumber());
    s.value2 = toInt32(in.readNumber());
    s.value3 = toInt32(in.readNumber());
    s.alternatives = toInt32(in.readNumber());
    s.correctOnce = in.readBoolean();
    s.attempted = in.readBoolean();
    s.extraFlag = in.readBoolean();
}

bool statusLineValid(const QString &line)
{
    InputReader in(line);
    // An empty line fails at once, because the tag must be present.
    bool ok = !in.atEnd();
    in.readText();
    // value1, value2, value3 and alternatives must each be present and read as a number; ok stops
    // the loop at the first failure.
    for (int v = 0; v < 4 && ok; ++v) {
        ok = !in.atEnd();
        bool number = false;
        in.readNumber(&number);
        ok = ok && number;
    }
    // Exactly three flag words must follow, in the order writeBoxStatusLine writes them:
    // correctOnce, attempted, extraFlag.
    for (int v = 0; v < 3 && ok; ++v)
        ok = !in.atEnd() && isFlagWord(in.readText());
    return ok && in.atEnd();
}

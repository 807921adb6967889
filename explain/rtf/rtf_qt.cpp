/*
 * Converts the reader's document model into a QTextDocument and offers loaders that parse RTF
 * bytes or a file with readRtf and then fill a document. fillTextDocument clears the target and
 * sets its default font. It then walks the model's paragraphs in order: paragraphs with a valid
 * cell place go into a Qt table that is inserted whole the first time its table index appears, and
 * all others become ordinary blocks. Character formats pass through a small per-fill cache, and
 * paragraph lengths are converted from twips to pixels. Pictures are decoded under a pixel bound
 * and stored as numbered image resources of the document.
 */
#include "explain/rtf/rtf_qt.h"

#include "platform/twips.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace {

// A double copy, so that dividing an int twip count by it is a floating division and keeps
// fractions of a pixel.
constexpr double kTwipsPerPixelF = kTwipsPerPixel;
// Bound on width times height of a picture to decode; for example a 5000 by 4000 header gives
// 20,000,000, which is above 16,777,216, so the picture is dropped.
constexpr qint64 kMaxPicturePixels = 4096LL * 4096LL;
// Text width of a word processor's default page (A4 less 2 cm margins): a
// table that wide fills the document's width, a narrower one its share.
constexpr double kPageTextTwips = 9638;
// Applied by setCellPadding on every side of each table cell.
constexpr double kCellPaddingPixels = 3;

// Copies the three channels; callers check the automatic flag themselves, since an automatic
// colour is not applied at all.
QColor toColour(const RtfColour &c)
{
    return QColor(c.red, c.green, c.blue);
}

// Left and any value not listed fall through to Qt::AlignLeft.
Qt::Alignment toAlignment(RtfAlign a)
{
    switch (a) {
    case RtfAlign::Centre:
        return Qt::AlignHCenter;
    case RtfAlign::Right:
        return Qt::AlignRight;
    case RtfAlign::Justify:
        return Qt::AlignJustify;
    case RtfAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

// The font family is set only when the index is inside the font list and the name is non-empty;
// otherwise the document's default font shows. Size is half-points over two, so 24 gives 12 pt.
QTextCharFormat toCharFormat(const RtfCharFormat &f, const RtfDocument &model)
{
    QTextCharFormat cf;
    if (f.font >= 0 && f.font < model.fonts.size() && !model.fonts.at(f.font).name.isEmpty())
        cf.setFontFamilies({model.fonts.at(f.font).name});
    cf.setFontPointSize(f.halfPoints / 2.0);
    cf.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    cf.setFontItalic(f.italic);
    cf.setFontUnderline(f.underline);
    cf.setFontStrikeOut(f.strike);
    if (f.vertical == RtfVerticalAlign::Super)
        cf.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (f.vertical == RtfVerticalAlign::Sub)
        cf.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // For example a raise of 6 half-points with a size of 24 half-points gives an offset of 25
    // percent.
    if (f.raise != 0) // Qt's offset is a share of the font's size, in percent
        cf.setBaselineOffset(100.0 * f.raise / f.halfPoints);
    // Automatic colours leave foreground and background unset, so the document's defaults apply.
    if (!f.colour.automatic)
        cf.setForeground(toColour(f.colour));
    if (!f.highlight.automatic)
        cf.setBackground(toColour(f.highlight));
    return cf;
}

// Every length in the model is in twips and is divided into pixels here.
QTextBlockFormat toBlockFormat(const RtfParagraph &p)
{
    QTextBlockFormat bf;
    bf.setAlignment(toAlignment(p.align));
    bf.setLeftMargin(p.leftIndent / kTwipsPerPixelF);
    bf.setRightMargin(p.rightIndent / kTwipsPerPixelF);
    bf.setTextIndent(p.firstIndent / kTwipsPerPixelF);
    bf.setTopMargin(p.spaceBefore / kTwipsPerPixelF);
    bf.setBottomMargin(p.spaceAfter / kTwipsPerPixelF);
    return bf;
}

// Decodes a picture with bounded pixel counts; a null image when it cannot.
QImage decodePicture(const RtfPicture &pic)
{
    // A modifiable copy, because QBuffer takes a non-const QByteArray. reader.size() reads only
    // the header, so an oversized picture is rejected before its pixels are decoded. Any kind
    // other than Png is read as JPEG.
    QByteArray bytes = pic.data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, pic.kind == RtfPictureKind::Png ? "png" : "jpeg");
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPicturePixels)
        return QImage();
    return reader.read();
}

// Builds the Qt formats of a document, each once: documents use a handful.
class FormatCache
{
public:
    explicit FormatCache(const RtfDocument &model) : m_model(model) { }
    // Linear search over the stored pairs. Once kMaxFormats entries exist, new formats are still
    // converted on each call but not stored, so the output stays the same and only the cost grows.
    QTextCharFormat get(const RtfCharFormat &f)
    {
        for (const auto &entry : m_formats)
            if (entry.first == f)
                return entry.second;
        QTextCharFormat cf = toCharFormat(f, m_model);
        if (m_formats.size() < kMaxFormats)
            m_formats.append({f, cf});
        return cf;
    }

private:
    static constexpr qsizetype kMaxFormats = 64;
    const RtfDocument &m_model;
    QList<std::pair<RtfCharFormat, QTextCharFormat>> m_formats;
};

QTextTableFormat toTableFormat(const RtfTable &table, int columns)
{
    QTextTableFormat tf;
    tf.setCellSpacing(0);
    tf.setCellPadding(kCellPaddingPixels);
    tf.setBorderCollapse(true);
    // A single bordered row is enough to give the whole table a one-pixel border.
    tf.setBorder(std::any_of(table.rows.cbegin(), table.rows.cend(),
                             [](const RtfTableRow &r) { return r.borders; })
                         ? 1
                         : 0);
    tf.setBorderBrush(Qt::black);
    // column widths: those of the first row whose cell edges match its cells
    for (const RtfTableRow &row : table.rows) {
        // A row whose edge count differs from the column count cannot describe every column, so it
        // is passed over. The first row that matches decides the widths. For example, left 0 and
        // edges 2000 and 5000 give widths 2000 and 3000 and a total of 5000, so the columns get 40
        // and 60 percent, and the table gets min(100, 100 × 5000 / 9638) ≈ 51.9 percent.
        if (row.cellRights.size() != columns)
            continue;
        QList<double> widths;
        int left = row.left;
        for (int right : row.cellRights) {
            widths.append(right - left);
            left = right;
        }
        const double total = row.cellRights.constLast() - row.left;
        // A zero or negative width ends the search with no constraints at all, leaving the widths
        // to Qt, rather than trying a later row.
        if (total <= 0 ||
            std::any_of(widths.cbegin(), widths.cend(), [](double w) { return w <= 0; }))
            break;
        QList<QTextLength> constraints;
        for (double w : widths)
            constraints.append(QTextLength(QTextLength::PercentageLength, 100.0 * w / total));
        tf.setColumnWidthConstraints(constraints);
        tf.setWidth(QTextLength(QTextLength::PercentageLength,
                                std::min(100.0, 100.0 * total / kPageTextTwips)));
        break;
    }
    return tf;
}

// Writes one paragraph's runs at the cursor.
void insertRuns(const RtfParagraph &p, QTextCursor &cursor, QTextDocument *doc,
                FormatCache &formats, int &pictureNumber)
{
    // The block's own character format takes the first run's format, so the block's end mark
    // matches its text.
    if (!p.runs.isEmpty())
        cursor.setBlockCharFormat(formats.get(p.runs.constFirst().format));
    for (const RtfRun &run : p.runs) {
        const QTextCharFormat cf = formats.get(run.format);
        if (!run.isPicture) {
            cursor.insertText(run.text, cf);
            continue;
        }
        const QImage image = decodePicture(run.picture);
        // A picture that cannot be decoded, or is too large, is left out without a trace.
        if (image.isNull())
            continue;
        // The counter runs across the whole fill, so each picture gets its own resource name and
        // none replaces another.
        const QUrl name(QStringLiteral("rtfpicture:%1").arg(++pictureNumber));
        doc->addResource(QTextDocument::ImageResource, name, image);
        QTextImageFormat img;
        img.setName(name.toString());
        // The shown size comes from the model's twips when they are given; otherwise the image's
        // natural pixel size is used.
        img.setWidth(run.picture.widthTwips > 0 ? run.picture.widthTwips / kTwipsPerPixelF
                                                : image.width());
        img.setHeight(run.picture.heightTwips > 0 ? run.picture.heightTwips / kTwipsPerPixelF
                                                  : image.height());
        cursor.insertImage(img);
    }
}

// Starts at 1 so that insertTable never receives zero columns.
int columnCount(const RtfTable &table)
{
    int columns = 1;
    for (const RtfTableRow &row : table.rows)
        columns = std::max(columns, row.cells);
    return columns;
}

} // namespace

void fillTextDocument(const RtfDocument &model, QTextDocument *doc)
{
    // Undo is switched off while building so the load leaves no undo history; the caller's setting
    // is restored at the end.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    // The font is applied only when \deff named a font that is in the list and has a name; its
    // size is fixed at 12 pt.
    if (model.defaultFont >= 0 && model.defaultFont < model.fonts.size() &&
        !model.fonts.at(model.defaultFont).name.isEmpty()) {
        QFont f = doc->defaultFont();
        f.setFamilies({model.fonts.at(model.defaultFont).name});
        f.setPointSizeF(12);
        doc->setDefaultFont(f);
    }
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    int pictureNumber = 0;
    FormatCache formats(model);
    bool atFreshBlock = true; // the cursor's block is empty and unused
    QTextTable *table = nullptr;
    int tableIndex = -1;
    RtfCellPlace lastPlace;
    for (const RtfParagraph &p : model.paragraphs) {
        const QTextBlockFormat bf = toBlockFormat(p);
        const RtfCellPlace &place = p.cell;
        // A cell place outside the model's tables or rows makes the paragraph ordinary text.
        const bool inTable = place.table >= 0 && place.table < model.tables.size() &&
                             place.row >= 0 && place.row < model.tables.at(place.table).rows.size();
        // The Qt table is built with every row of the model table at once, so later paragraphs of
        // the same table only move the cursor between its cells.
        if (inTable && place.table != tableIndex) {
            const RtfTable &t = model.tables.at(place.table);
            const int columns = columnCount(t);
            table = cursor.insertTable(int(t.rows.size()), columns, toTableFormat(t, columns));
            // a short row's last cell spans the rest of the row
            for (int r = 0; r < t.rows.size(); ++r)
                if (t.rows.at(r).cells < columns)
                    table->mergeCells(r, t.rows.at(r).cells - 1, 1,
                                      columns - t.rows.at(r).cells + 1);
            tableIndex = place.table;
            // Reset so the first paragraph of the new table is taken as a new cell and moves the
            // cursor there.
            lastPlace = RtfCellPlace();
        }
        // A paragraph whose column lies outside the Qt table is written after the table as
        // ordinary text.
        if (inTable && place.column < table->columns()) {
            // The first paragraph of a cell reuses the cell's empty block. Further paragraphs of
            // the same cell add blocks after it.
            const bool sameCell = place == lastPlace;
            if (!sameCell) {
                cursor = table->cellAt(place.row, place.column).firstCursorPosition();
                cursor.setBlockFormat(bf);
            } else {
                cursor.insertBlock(bf);
            }
            lastPlace = place;
            insertRuns(p, cursor, doc, formats, pictureNumber);
            atFreshBlock = false;
            continue;
        }
        if (table) {
            // back to the text after the table: the block Qt keeps there
            cursor = table->lastCursorPosition();
            cursor.movePosition(QTextCursor::NextBlock);
            table = nullptr;
            tableIndex = -1;
            atFreshBlock = true;
        }
        // The first block of the document, and the block after a table, already exist empty, so
        // they are formatted rather than left as blank lines.
        if (atFreshBlock)
            cursor.setBlockFormat(bf);
        else
            cursor.insertBlock(bf);
        atFreshBlock = false;
        insertRuns(p, cursor, doc, formats, pictureNumber);
    }
    cursor.endEditBlock();
    // A freshly loaded document counts as unmodified.
    doc->setModified(false);
    doc->setUndoRedoEnabled(undo);
}

bool loadRtfDocument(const QByteArray &rtf, QTextDocument *doc)
{
    // The parsed model is local, so *doc is touched only after readRtf succeeds.
    if (!doc)
        return false;
    RtfDocument model;
    if (!readRtf(rtf, &model))
        return false;
    fillTextDocument(model, doc);
    return true;
}

bool loadRtfFile(const QString &path, QTextDocument *doc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The size is checked before reading, and the read is capped as well in case the file grows in
    // between.
    if (file.size() > kMaxRtfFileBytes)
        return false;
    const QByteArray bytes = file.read(kMaxRtfFileBytes);
    return loadRtfDocument(bytes, doc);
}

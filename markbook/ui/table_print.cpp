/*
 * Prints the class table through a QPainter on a QPrinter. printClassTable drops pupil indices
 * that are out of range, starts the painter and hands everything to TablePainter. TablePainter's
 * constructor measures everything first: the font, the line height, the width of one box column,
 * and the heights of the heads, the summary and each pupil row. print() then splits the rows into
 * pages, draws each page, and adds a chart page at the end. Any failure is reported with a
 * numbered message, and a written PDF is announced once the wait cursor is gone.
 */
#include "markbook/ui/table_print.h"

#include "markbook/box_captions.h"
#include "markbook/box_statistics.h"
#include "markbook/cell_texts.h"
#include "markbook/print_pages.h"
#include "markbook/report.h"
#include "markbook/ui/answer_picture.h"
#include "markbook/ui/box_chart.h"
#include "markbook/ui/class_table_delegate.h"
#include "platform/messagebox.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

namespace {

// These numbers are shown after "Err no=" and tell which step failed: no table to print, the
// painter could not start, or something went wrong while printing.
constexpr int kErrNoPage = 1;
constexpr int kErrCannotStart = 2;
constexpr int kErrPrinting = 3;
// Wraps at any character, not only at word breaks, so a word wider than its cell still stays
// inside the cell.
constexpr int kWrap = Qt::TextWrapAnywhere;

void reportFailure(MessageBoxes &messages, int number, const QString &what)
{
    messages.ask(QStringLiteral("印刷失敗です。Err no=") + QString::number(number) +
                         QLatin1Char('\n') + what,
                 MsgButtons::Ok, MsgIcon::Exclamation);
}

// Column widths in units of one box column.
constexpr double kPupilUnits = 1.1;
constexpr double kMarksUnits = 0.6;
constexpr double kPracticeUnits = 0.8;

// Holds the measurements that the constructor takes once. The drawing methods use them, so the
// rows fit exactly the heights that were used to split the pages.
class TablePainter
{
public:
    TablePainter(QPainter &p, QPrinter &printer, const ClassData &data, const QList<int> &pupils,
                 AnswerPictures &pictures, const QString &title)
        : m_p(p),
          m_printer(printer),
          m_data(data),
          m_pupils(pupils),
          m_pictures(pictures),
          m_title(title),
          m_summaries(summarize(data))
    {
        // The paint rectangle is moved to start at 0,0, so all drawing is measured from the
        // painter's origin.
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        m_area = page.translated(-page.topLeft());
        QFont font = p.font();
        font.setPointSizeF(8);
        p.setFont(font);
        // Measured with the printer as the paint device, so the line height is in printer pixels,
        // the same units as m_area.
        m_line = QFontMetricsF(font, &printer).height() * 1.15;
        m_pad = m_line * 0.2;
        // Example: with 5 boxes the units are 1.1 + 0.6 + 5 + 0.8 = 7.5. On a page 750 px wide one
        // box is 100 px, the pupil column 110, the marks column 60 and the practice column 80.
        const double units = kPupilUnits + kMarksUnits + data.boxCount + kPracticeUnits;
        m_box = m_area.width() / units;
        // The head is at least 1.4 lines tall, or as tall as a sample caption wrapped in one box
        // width.
        m_headHeight = std::max(m_line * 1.4, wrappedHeight(QStringLiteral("(1) a²＋b²＝"), m_box));
        m_summaryHeight = m_line * 2;
        for (const BoxSummary &s : m_summaries)
            m_summaryHeight = std::max(m_summaryHeight, wrappedHeight(summaryText(s), m_box));
        // m_rowHeights runs parallel to m_pupils: entry r is the height of row m_pupils[r].
        for (int p : m_pupils)
            m_rowHeights.append(rowHeight(m_data.pupils[size_t(p)]));
    }

    // Draws every page; false when a new page could not be started.
    bool print()
    {
        // The room left for pupil rows: the page minus the title (1.5 lines), the heads, the
        // summary and the footer (1.5 lines).
        const double body =
                m_area.height() - m_line * 1.5 - m_headHeight - m_summaryHeight - m_line * 1.5;
        // Each entry is the index into m_pupils of a page's first row. The next entry, or the row
        // count, ends that page.
        const QList<int> starts = pageStarts(m_rowHeights, body);
        const int pages = int(starts.size()) + 1; // the table, then the chart
        const QString date = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
        for (int page = 0; page < starts.size(); ++page) {
            // The first page is already open once QPainter::begin has succeeded, so only later
            // pages need newPage.
            if (page > 0 && !m_printer.newPage())
                return false;
            double y = m_area.top();
            m_p.drawText(QRectF(m_area.left(), y, m_area.width(), m_line),
                         Qt::AlignLeft | Qt::AlignVCenter, m_title);
            y += m_line * 1.5;
            drawHeads(y);
            y += m_headHeight;
            drawSummary(y);
            y += m_summaryHeight;
            const int end = page + 1 < starts.size() ? starts[page + 1] : int(m_pupils.size());
            for (int r = starts[page]; r < end; ++r) {
                drawPupil(m_data.pupils[size_t(m_pupils[r])], y, m_rowHeights[r]);
                y += m_rowHeights[r];
            }
            drawFooter(page + 1, pages, date);
        }
        // the chart on a page of its own
        if (!m_printer.newPage())
            return false;
        m_p.drawText(QRectF(m_area.left(), m_area.top(), m_area.width(), m_line),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     m_title + QStringLiteral("　問ごとのグラフ"));
        // 3.5 lines per box plus one more, capped at the page less 4 lines. With 5 boxes that is
        // 21 lines.
        const double chartHeight =
                std::min(m_area.height() - m_line * 4, m_line * 3.5 * (m_data.boxCount + 1));
        drawBoxChart(m_p,
                     QRectF(m_area.left(), m_area.top() + m_line * 2, m_area.width(), chartHeight),
                     boxStatistics(m_data));
        drawFooter(pages, pages, date);
        return true;
    }

private:
    void drawFooter(int page, int pages, const QString &date)
    {
        m_p.drawText(QRectF(m_area.left(), m_area.bottom() - m_line, m_area.width(), m_line),
                     Qt::AlignRight | Qt::AlignVCenter, pageFooterText(page, pages, date));
    }

    double wrappedHeight(const QString &text, double width) const
    {
        // The height of 1e6 leaves only the width to decide where lines wrap. The padding is taken
        // off the width and then added back to the height.
        const QRectF r = m_p.boundingRect(QRectF(0, 0, width - 2 * m_pad, 1e6),
                                          Qt::AlignLeft | Qt::AlignTop | kWrap, text);
        return r.height() + 2 * m_pad;
    }

    static QString summaryText(const BoxSummary &s)
    {
        return summaryBoxText(s, QStringLiteral("\n誤: "));
    }

    double rowHeight(const PupilRow &row) const
    {
        // A row is at least 4.2 lines tall. Each box cell also needs 1.6 lines below its text for
        // the answer picture.
        double h = std::max(m_line * 4.2, wrappedHeight(row.pupil, m_box * kPupilUnits));
        for (const BoxResult &b : row.boxes)
            h = std::max(h, wrappedHeight(boxCellText(b), m_box) + m_line * 1.6);
        return h;
    }

    // A cell: its frame and its text wrapped inside.
    void cell(double &x, double y, double width, double height, const QString &text,
              int align = Qt::AlignLeft | Qt::AlignTop)
    {
        const QRectF r(x, y, width, height);
        m_p.drawRect(r);
        m_p.drawText(r.adjusted(m_pad, m_pad, -m_pad, -m_pad), align | kWrap, text);
        x += width;
    }

    void drawHeads(double y)
    {
        double x = m_area.left();
        const int center = Qt::AlignCenter;
        cell(x, y, m_box * kPupilUnits, m_headHeight, QStringLiteral("生徒"), center);
        cell(x, y, m_box * kMarksUnits, m_headHeight, QStringLiteral("○の数"), center);
        for (int b = 0; b < m_data.boxCount; ++b)
            cell(x, y, m_box, m_headHeight, boxCaption(m_data.boxCaptions, b), center);
        cell(x, y, m_box * kPracticeUnits, m_headHeight, QStringLiteral("解答練習"), center);
    }

    void drawSummary(double y)
    {
        double x = m_area.left();
        // The pale fill is painted first, so the cell frames and texts drawn after it stay on top.
        m_p.fillRect(QRectF(x, y, m_area.width(), m_summaryHeight), QColor(0xFF, 0xFF, 0xE0));
        cell(x, y, m_box * kPupilUnits, m_summaryHeight,
             QStringLiteral("まとめ（%1 人）").arg(m_data.pupils.size()));
        cell(x, y, m_box * kMarksUnits, m_summaryHeight, QString());
        for (const BoxSummary &s : m_summaries)
            cell(x, y, m_box, m_summaryHeight, summaryText(s));
        cell(x, y, m_box * kPracticeUnits, m_summaryHeight, QString());
    }

    void drawPupil(const PupilRow &row, double y, double height)
    {
        double x = m_area.left();
        cell(x, y, m_box * kPupilUnits, height, row.pupil);
        cell(x, y, m_box * kMarksUnits, height,
             QStringLiteral("○ %1/%2").arg(marksOf(row)).arg(row.boxes.size()));
        for (const BoxResult &b : row.boxes) {
            const QRectF r(x, y, m_box, height);
            m_p.drawRect(r);
            const QRectF inner = r.adjusted(m_pad, m_pad, -m_pad, -m_pad);
            // Measured the same way as in rowHeight, so the text part matches the height the row
            // was sized for.
            const double textHeight = wrappedHeight(boxCellText(b), m_box) - 2 * m_pad;
            drawMarkedText(QRectF(inner.left(), inner.top(), inner.width(), textHeight), b);
            // The picture takes the rest of the cell below the text. This is at least the 1.6
            // lines that rowHeight reserved.
            const QRectF picture(inner.left(), inner.top() + textHeight, inner.width(),
                                 inner.height() - textHeight);
            drawScaledPicture(m_p, picture.toRect(), m_pictures.picture(b.lastCells), true);
            x += m_box;
        }
        // The practice cell stays empty unless practicePresent() is greater than 0.
        cell(x, y, m_box * kPracticeUnits, height,
             row.practicePresent() > 0 ? practiceCellText(row) : QString());
    }

    // The cell's text, the marks in red.
    void drawMarkedText(const QRectF &r, const BoxResult &b)
    {
        // The cell text's first line holds the marks. The attempts come after the line break, when
        // there is one.
        const QString marks = boxCellText(b).section(QLatin1Char('\n'), 0, 0);
        const bool twoLines = boxCellText(b).contains(QLatin1Char('\n'));
        // save/restore keep the red pen from reaching later cells.
        m_p.save();
        if (twoLines) {
            const QRectF first = m_p.boundingRect(r, Qt::AlignLeft | Qt::AlignTop | kWrap, marks);
            // The marks turn red only when they have a ○ and no ×.
            m_p.setPen(marks.contains(QStringLiteral("○")) && !marks.contains(QStringLiteral("×"))
                               ? Qt::red
                               : Qt::black);
            m_p.drawText(r, Qt::AlignLeft | Qt::AlignTop | kWrap, marks);
            m_p.setPen(Qt::black);
            // The attempts start just below the height the marks actually took when wrapped.
            m_p.drawText(r.adjusted(0, first.height(), 0, 0), Qt::AlignLeft | Qt::AlignTop | kWrap,
                         attemptsText(b));
        } else {
            // With no line break, only the attempts are drawn.
            m_p.drawText(r, Qt::AlignLeft | Qt::AlignTop | kWrap, attemptsText(b));
        }
        m_p.restore();
    }

    QPainter &m_p;
    QPrinter &m_printer;
    const ClassData &m_data;
    const QList<int> &m_pupils;
    AnswerPictures &m_pictures;
    QString m_title;
    QList<BoxSummary> m_summaries;
    QRectF m_area;
    double m_line = 0, m_pad = 0, m_box = 0, m_headHeight = 0, m_summaryHeight = 0;
    QList<double> m_rowHeights;
};

} // namespace

bool printClassTable(const ClassData &data, const QList<int> &pupils, AnswerPictures &pictures,
                     QPrinter &printer, MessageBoxes &messages, const QString &title)
{
    // Without boxes there is no table, so failure 1 is reported before the printer is touched.
    if (data.boxCount <= 0) {
        reportFailure(messages, kErrNoPage, QStringLiteral("印刷する表がありません。"));
        return false;
    }
    // Indices outside data.pupils are dropped silently. The rest keep their order.
    QList<int> shown;
    for (int p : pupils)
        if (p >= 0 && size_t(p) < data.pupils.size())
            shown.append(p);
    // The wait cursor is restored on every path before any message box appears.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter p;
    int error = 0;
    if (!p.begin(&printer)) {
        error = kErrCannotStart;
    } else {
        TablePainter table(p, printer, data, shown, pictures, title);
        const bool pages = table.print();
        // Failure 3 covers the painter failing to end, a page that could not be started, and the
        // printer reporting an error.
        if (!p.end() || !pages || printer.printerState() == QPrinter::Error)
            error = kErrPrinting;
    }
    QGuiApplication::restoreOverrideCursor();
    // The failure message names the PDF file or the printer, depending on the output format.
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    if (error != 0) {
        const QString where = pdf ? QStringLiteral("PDFファイル ") +
                                              QDir::toNativeSeparators(printer.outputFileName())
                                  : QStringLiteral("プリンター ") + printer.printerName();
        reportFailure(messages, error, where + QStringLiteral(" に印刷できませんでした。"));
    } else if (pdf) {
        tellPdfSaved(messages, QDir::toNativeSeparators(printer.outputFileName()));
    }
    return error == 0;
}

bool printClassTableFromMenu(QWidget *parent, const ClassData &data, const QList<int> &pupils,
                             AnswerPictures &pictures, PrintTarget &target, MessageBoxes &messages,
                             const QString &title)
{
    QPrinter *printer = target.forJob(parent);
    // No printer from the target, for example when the PDF file choice is cancelled, returns false
    // without any message.
    return printer && printClassTable(data, pupils, pictures, *printer, messages, title);
}

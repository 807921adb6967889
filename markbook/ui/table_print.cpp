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

constexpr int kErrNoPage = 1;
constexpr int kErrCannotStart = 2;
constexpr int kErrPrinting = 3;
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

class TablePainter
{
public:
    TablePainter(QPainter &p, QPrinter &printer, const ClassData &data, const QList<int> &pupils,
                 AnswerPictures &pictures, const QString &title)
        : p_(p),
          printer_(printer),
          data_(data),
          pupils_(pupils),
          pictures_(pictures),
          title_(title),
          summaries_(summarize(data))
    {
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        area_ = page.translated(-page.topLeft());
        QFont font = p.font();
        font.setPointSizeF(8);
        p.setFont(font);
        line_ = QFontMetricsF(font, &printer).height() * 1.15;
        pad_ = line_ * 0.2;
        const double units = kPupilUnits + kMarksUnits + data.boxCount + kPracticeUnits;
        box_ = area_.width() / units;
        headHeight_ = std::max(line_ * 1.4, wrappedHeight(QStringLiteral("(1) a²＋b²＝"), box_));
        summaryHeight_ = line_ * 2;
        for (const BoxSummary &s : summaries_)
            summaryHeight_ = std::max(summaryHeight_, wrappedHeight(summaryText(s), box_));
        for (int p : pupils_)
            rowHeights_.append(rowHeight(data_.pupils[size_t(p)]));
    }

    // Draws every page; false when a new page could not be started.
    bool print()
    {
        const double body =
                area_.height() - line_ * 1.5 - headHeight_ - summaryHeight_ - line_ * 1.5;
        const QList<int> starts = pageStarts(rowHeights_, body);
        const int pages = int(starts.size()) + 1; // the table, then the chart
        const QString date = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
        for (int page = 0; page < starts.size(); ++page) {
            if (page > 0 && !printer_.newPage())
                return false;
            double y = area_.top();
            p_.drawText(QRectF(area_.left(), y, area_.width(), line_),
                        Qt::AlignLeft | Qt::AlignVCenter, title_);
            y += line_ * 1.5;
            drawHeads(y);
            y += headHeight_;
            drawSummary(y);
            y += summaryHeight_;
            const int end = page + 1 < starts.size() ? starts[page + 1] : int(pupils_.size());
            for (int r = starts[page]; r < end; ++r) {
                drawPupil(data_.pupils[size_t(pupils_[r])], y, rowHeights_[r]);
                y += rowHeights_[r];
            }
            drawFooter(page + 1, pages, date);
        }
        // the chart on a page of its own
        if (!printer_.newPage())
            return false;
        p_.drawText(QRectF(area_.left(), area_.top(), area_.width(), line_),
                    Qt::AlignLeft | Qt::AlignVCenter, title_ + QStringLiteral("　問ごとのグラフ"));
        const double chartHeight =
                std::min(area_.height() - line_ * 4, line_ * 3.5 * (data_.boxCount + 1));
        drawBoxChart(p_, QRectF(area_.left(), area_.top() + line_ * 2, area_.width(), chartHeight),
                     boxStatistics(data_));
        drawFooter(pages, pages, date);
        return true;
    }

private:
    void drawFooter(int page, int pages, const QString &date)
    {
        p_.drawText(QRectF(area_.left(), area_.bottom() - line_, area_.width(), line_),
                    Qt::AlignRight | Qt::AlignVCenter, pageFooterText(page, pages, date));
    }

    double wrappedHeight(const QString &text, double width) const
    {
        const QRectF r = p_.boundingRect(QRectF(0, 0, width - 2 * pad_, 1e6),
                                         Qt::AlignLeft | Qt::AlignTop | kWrap, text);
        return r.height() + 2 * pad_;
    }

    static QString summaryText(const BoxSummary &s)
    {
        return s.commonWrong.isEmpty() ? summaryCellText(s)
                                       : summaryCellText(s) + QStringLiteral("\n誤: ") +
                                                 commonWrongText(s.commonWrong);
    }

    double rowHeight(const PupilRow &row) const
    {
        double h = std::max(line_ * 4.2, wrappedHeight(row.pupil, box_ * kPupilUnits));
        for (const BoxResult &b : row.boxes)
            h = std::max(h, wrappedHeight(boxCellText(b), box_) + line_ * 1.6);
        return h;
    }

    // A cell: its frame and its text wrapped inside.
    void cell(double &x, double y, double width, double height, const QString &text,
              int align = Qt::AlignLeft | Qt::AlignTop)
    {
        const QRectF r(x, y, width, height);
        p_.drawRect(r);
        p_.drawText(r.adjusted(pad_, pad_, -pad_, -pad_), align | kWrap, text);
        x += width;
    }

    void drawHeads(double y)
    {
        double x = area_.left();
        const int center = Qt::AlignCenter;
        cell(x, y, box_ * kPupilUnits, headHeight_, QStringLiteral("生徒"), center);
        cell(x, y, box_ * kMarksUnits, headHeight_, QStringLiteral("○の数"), center);
        for (int b = 0; b < data_.boxCount; ++b)
            cell(x, y, box_, headHeight_, boxCaption(kMarkbookPage, b), center);
        cell(x, y, box_ * kPracticeUnits, headHeight_, QStringLiteral("解答練習"), center);
    }

    void drawSummary(double y)
    {
        double x = area_.left();
        p_.fillRect(QRectF(x, y, area_.width(), summaryHeight_), QColor(0xFF, 0xFF, 0xE0));
        cell(x, y, box_ * kPupilUnits, summaryHeight_,
             QStringLiteral("まとめ（%1 人）").arg(data_.pupils.size()));
        cell(x, y, box_ * kMarksUnits, summaryHeight_, QString());
        for (const BoxSummary &s : summaries_)
            cell(x, y, box_, summaryHeight_, summaryText(s));
        cell(x, y, box_ * kPracticeUnits, summaryHeight_, QString());
    }

    void drawPupil(const PupilRow &row, double y, double height)
    {
        double x = area_.left();
        cell(x, y, box_ * kPupilUnits, height, row.pupil);
        cell(x, y, box_ * kMarksUnits, height,
             QStringLiteral("○ %1/%2").arg(marksOf(row)).arg(row.boxes.size()));
        for (const BoxResult &b : row.boxes) {
            const QRectF r(x, y, box_, height);
            p_.drawRect(r);
            const QRectF inner = r.adjusted(pad_, pad_, -pad_, -pad_);
            const double textHeight = wrappedHeight(boxCellText(b), box_) - 2 * pad_;
            drawMarkedText(QRectF(inner.left(), inner.top(), inner.width(), textHeight), b);
            const QRectF picture(inner.left(), inner.top() + textHeight, inner.width(),
                                 inner.height() - textHeight);
            drawScaledPicture(p_, picture.toRect(), pictures_.picture(b.lastCells), true);
            x += box_;
        }
        cell(x, y, box_ * kPracticeUnits, height,
             row.practicePresent() > 0 ? practiceCellText(row) : QString());
    }

    // The cell's text, the marks in red.
    void drawMarkedText(const QRectF &r, const BoxResult &b)
    {
        const QString marks = boxCellText(b).section(QLatin1Char('\n'), 0, 0);
        const bool twoLines = boxCellText(b).contains(QLatin1Char('\n'));
        p_.save();
        if (twoLines) {
            const QRectF first = p_.boundingRect(r, Qt::AlignLeft | Qt::AlignTop | kWrap, marks);
            p_.setPen(marks.contains(QStringLiteral("○")) && !marks.contains(QStringLiteral("×"))
                              ? Qt::red
                              : Qt::black);
            p_.drawText(r, Qt::AlignLeft | Qt::AlignTop | kWrap, marks);
            p_.setPen(Qt::black);
            p_.drawText(r.adjusted(0, first.height(), 0, 0), Qt::AlignLeft | Qt::AlignTop | kWrap,
                        attemptsText(b));
        } else {
            p_.drawText(r, Qt::AlignLeft | Qt::AlignTop | kWrap, attemptsText(b));
        }
        p_.restore();
    }

    QPainter &p_;
    QPrinter &printer_;
    const ClassData &data_;
    const QList<int> &pupils_;
    AnswerPictures &pictures_;
    QString title_;
    QList<BoxSummary> summaries_;
    QRectF area_;
    double line_ = 0, pad_ = 0, box_ = 0, headHeight_ = 0, summaryHeight_ = 0;
    QList<double> rowHeights_;
};

} // namespace

bool printClassTable(const ClassData &data, const QList<int> &pupils, AnswerPictures &pictures,
                     QPrinter &printer, MessageBoxes &messages, const QString &title)
{
    if (data.boxCount <= 0) {
        reportFailure(messages, kErrNoPage, QStringLiteral("印刷する表がありません。"));
        return false;
    }
    QList<int> shown;
    for (int p : pupils)
        if (p >= 0 && size_t(p) < data.pupils.size())
            shown.append(p);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter p;
    int error = 0;
    if (!p.begin(&printer)) {
        error = kErrCannotStart;
    } else {
        TablePainter table(p, printer, data, shown, pictures, title);
        const bool pages = table.print();
        if (!p.end() || !pages || printer.printerState() == QPrinter::Error)
            error = kErrPrinting;
    }
    QGuiApplication::restoreOverrideCursor();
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
    return printer && printClassTable(data, pupils, pictures, *printer, messages, title);
}

#include "markbook/ui/table_print.h"

#include "markbook/report.h"
#include "markbook/ui/answer_picture.h"
#include "markbook/ui/class_table_delegate.h"
#include "markbook/box_captions.h"
#include "markbook/cell_texts.h"
#include "markbook/ui/class_table_model.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

namespace {

constexpr int kErrNoPage = 1;
constexpr int kErrCannotStart = 2;
constexpr int kErrPrinting = 3;

void reportFailure(MessageBoxes &messages, int number, const QString &what)
{
    messages.ask(QStringLiteral("印刷失敗です。Err no=") + QString::number(number) +
                         QLatin1Char('\n') + what,
                 MsgButtons::Ok, MsgIcon::Exclamation);
}

struct Layout
{
    QRectF area;
    qreal pupilWidth = 0;
    qreal boxWidth = 0;
    qreal practiceWidth = 0;
    qreal headHeight = 0;
    qreal rowHeight = 0;
    qreal lineHeight = 0;
};

void drawHeads(QPainter &p, const Layout &l, int boxCount, qreal y)
{
    qreal x = l.area.left();
    auto cell = [&](qreal w, const QString &text) {
        const QRectF r(x, y, w, l.headHeight);
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter, text);
        x += w;
    };
    cell(l.pupilWidth, QStringLiteral("生徒"));
    for (int b = 0; b < boxCount; ++b)
        cell(l.boxWidth, boxCaption(kMarkbookPage, b));
    cell(l.practiceWidth, QStringLiteral("解答練習"));
}

} // namespace

bool printClassTable(const ClassData &data, AnswerPictures &pictures, QPrinter &printer,
                     MessageBoxes &messages, const QString &title)
{
    if (data.boxCount <= 0) {
        reportFailure(messages, kErrNoPage, QStringLiteral("印刷する表がありません。"));
        return false;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter p;
    int error = 0;
    if (!p.begin(&printer)) {
        error = kErrCannotStart;
    } else {
        const QList<BoxSummary> summaries = summarize(data);
        Layout l;
        l.area = printer.pageLayout()
                         .paintRectPixels(printer.resolution())
                         .translated(-printer.pageLayout()
                                              .paintRectPixels(printer.resolution())
                                              .topLeft());
        QFont font = p.font();
        font.setPointSizeF(8);
        p.setFont(font);
        const QFontMetricsF fm(font, &printer);
        l.lineHeight = fm.height() * 1.2;
        l.headHeight = l.lineHeight * 1.3;
        l.rowHeight = l.lineHeight * 3.2;
        const qreal units = 1.2 + data.boxCount + 0.9;
        l.pupilWidth = l.area.width() * 1.2 / units;
        l.boxWidth = l.area.width() / units;
        l.practiceWidth = l.area.width() * 0.9 / units;

        qreal y = l.area.top();
        p.drawText(QRectF(l.area.left(), y, l.area.width(), l.lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, title);
        y += l.lineHeight * 1.5;
        drawHeads(p, l, data.boxCount, y);
        y += l.headHeight;
        const int rows = int(data.pupils.size()) + 1;
        for (int r = 0; r < rows; ++r) {
            if (y + l.rowHeight > l.area.bottom()) {
                printer.newPage();
                y = l.area.top();
                drawHeads(p, l, data.boxCount, y);
                y += l.headHeight;
            }
            qreal x = l.area.left();
            const PupilRow *row = r == 0 ? nullptr : &data.pupils[size_t(r - 1)];
            QRectF c(x, y, l.pupilWidth, l.rowHeight);
            p.drawRect(c);
            p.drawText(c.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       row ? row->pupil : QStringLiteral("まとめ"));
            x += l.pupilWidth;
            for (int b = 0; b < data.boxCount; ++b) {
                c = QRectF(x, y, l.boxWidth, l.rowHeight);
                p.drawRect(c);
                const QRectF inner = c.adjusted(3, 2, -3, -2);
                if (!row) {
                    const BoxSummary &s = summaries[b];
                    p.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                               summaryCellText(s) + QLatin1Char('\n') +
                                       commonWrongText(s.commonWrong));
                } else {
                    const BoxResult &box = row->boxes[size_t(b)];
                    p.setPen(box.correctOnce ? Qt::red : Qt::black);
                    p.drawText(QRectF(inner.left(), inner.top(), inner.width(), l.lineHeight),
                               Qt::AlignLeft | Qt::AlignVCenter, boxCellText(box));
                    p.setPen(Qt::black);
                    const QRectF pic(inner.left(), inner.top() + l.lineHeight, inner.width(),
                                     inner.height() - l.lineHeight);
                    drawScaledPicture(p, pic.toRect(), pictures.picture(box.lastCells), true);
                }
                x += l.boxWidth;
            }
            c = QRectF(x, y, l.practiceWidth, l.rowHeight);
            p.drawRect(c);
            if (row && row->practicePresent() > 0)
                p.drawText(c.adjusted(3, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop,
                           practiceCellText(*row));
            y += l.rowHeight;
        }
        if (!p.end() || printer.printerState() == QPrinter::Error)
            error = kErrPrinting;
    }
    QGuiApplication::restoreOverrideCursor();
    if (error != 0) {
        const QString where = printer.outputFormat() == QPrinter::PdfFormat
                                      ? QStringLiteral("PDFファイル ") +
                                                QDir::toNativeSeparators(printer.outputFileName())
                                      : QStringLiteral("プリンター ") + printer.printerName();
        reportFailure(messages, error, where + QStringLiteral(" に印刷できませんでした。"));
    }
    return error == 0;
}

bool printClassTableFromMenu(QWidget *parent, const ClassData &data, AnswerPictures &pictures,
                             PrintTarget &target, MessageBoxes &messages, const QString &title)
{
    QPrinter *printer = target.forJob(parent);
    return printer && printClassTable(data, pictures, *printer, messages, title);
}

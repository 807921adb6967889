/*
 * Prints the shown page on one sheet and offers the printer's page setup. printPage records the
 * page into a QPicture and plays it, scaled and centred, onto the printer, with the wait cursor
 * and the printLook hook around the work. printPageFromMenu first points the printer at a chosen
 * PDF file when no printer is installed. printerSetup shows only a page setup dialog.
 */
#include "shell/shutdown/shutdown_ui.h"

#include "platform/messagebox.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace {

// Error numbers of the printing failure message.
constexpr int kErrNoPage = 1;       // no page to print
constexpr int kErrCannotStart = 2;  // the printer (or the PDF file) could not be opened
constexpr int kErrPrinting = 3;     // the printer reported an error while printing

QString printerDescription(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("PDFファイル ") + QDir::toNativeSeparators(printer.outputFileName());
    const QString name = printer.printerName();
    return name.isEmpty() ? QStringLiteral("プリンター") : QStringLiteral("プリンター ") + name;
}

// One OK box: the error number on the first line, `what` beneath it.
void reportFailure(MessageBoxes &messages, int number, const QString &what)
{
    messages.ask(QStringLiteral("印刷失敗です。Err no=") + QString::number(number) + QLatin1Char('\n')
                     + what,
                 MsgButtons::Ok, MsgIcon::Exclamation);
}

// Undoes the print look on every way out of its block, including a painter that fails to begin; it
// holds only a reference, so the function must outlive it.
struct PrintLookGuard {
    const std::function<void(bool)> &look;
    explicit PrintLookGuard(const std::function<void(bool)> &l) : look(l)
    {
        if (look)
            look(true);
    }
    ~PrintLookGuard()
    {
        if (look)
            look(false);
    }
};

} // namespace

bool printPage(QWidget *page, QPrinter &printer, MessageBoxes &messages,
               const std::function<void(bool printing)> &printLook)
{
    if (!page || page->width() <= 0 || page->height() <= 0) {
        reportFailure(messages, kErrNoPage, QStringLiteral("印刷するページがありません。"));
        return false;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    int error = 0;
    {
        PrintLookGuard guard(printLook);
        QPainter painter;
        if (!painter.begin(&printer)) {
            error = kErrCannotStart;
        } else {
            // Fit the whole page into the printable area, proportions kept,
            // centred across the paper and starting at its top.
            const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
            const QSize size = page->size();
            // The smaller ratio wins, and small pages are enlarged too: a 600 x 800 page in a 4800
            // x 6000 area gives min(8, 7.5) = 7.5 and dx = (4800 - 4500) / 2 = 150.
            const qreal scale = qMin(area.width() / size.width(), area.height() / size.height());
            const qreal dx = (area.width() - size.width() * scale) / 2;
            // Recorded first, so that texts and lines reach the printer as
            // such and not as a screen-resolution image.
            QPicture picture;
            {
                QPainter recorder(&picture);
                page->render(&recorder, QPoint(), QRegion(),
                             QWidget::DrawChildren | QWidget::DrawWindowBackground);
            }
            // Playing a picture already scales it from its own resolution to
            // the printer's.
            const qreal played = qreal(printer.logicalDpiX()) / picture.logicalDpiX();
            painter.translate(dx, 0);
            // Dividing by `played` cancels the rescaling drawPicture does itself, leaving a net
            // factor of `scale`.
            painter.scale(scale / played, scale / played);
            painter.drawPicture(0, 0, picture);
            ok = painter.end();
            // A cleanly ended painter can still leave the printer in its error state, so both are
            // checked.
            if (!ok || printer.printerState() == QPrinter::Error) {
                ok = false;
                error = kErrPrinting;
            }
        }
    }
    QGuiApplication::restoreOverrideCursor();
    if (!ok)
        reportFailure(messages, error,
                      printerDescription(printer) + QStringLiteral(" に印刷できませんでした。"));
    return ok;
}

bool printPageFromMenu(QWidget *parent, QWidget *page, QPrinter &printer, MessageBoxes &messages,
                       const std::function<void(bool printing)> &printLook,
                       const std::function<QString()> &choosePdfFile)
{
    if (!page || !page->isVisible())
        return false;
    // Without a printer a file is asked for on every call; the last file name, or ページ.pdf in
    // Documents, is the starting suggestion.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        // No printer installed: print into a PDF file chosen each time.
        QString start = printer.outputFileName();
        if (start.isEmpty()) {
            start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                + QStringLiteral("/ページ.pdf");
        }
        QString file = choosePdfFile
            ? choosePdfFile()
            : QFileDialog::getSaveFileName(parent, QStringLiteral("PDFファイルに印刷"), start,
                                           QStringLiteral("PDFファイル (*.pdf)"));
        if (file.isEmpty())
            return false;
        // An empty name (cancel) prints nothing; a name without the extension gets .pdf appended.
        if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            file += QStringLiteral(".pdf");
        // The printer stays in PDF mode with this file after the call.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    return printPage(page, printer, messages, printLook);
}

bool printerSetup(QWidget *parent, QPrinter &printer)
{
    // Only the page layout is put back when the dialog is cancelled.
    const QPageLayout before = printer.pageLayout();
    QPageSetupDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("プリンターの設定"));
    if (dialog.exec() == QDialog::Accepted)
        return true;
    printer.setPageLayout(before);
    return false;
}

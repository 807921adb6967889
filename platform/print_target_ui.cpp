/*
 * Decides whether a print job goes to a printer or into a PDF file. needsPdfFile checks for
 * printers. readyPrintTarget asks for a file, through a supplied chooser or a save dialog, and
 * switches the QPrinter to PDF output. PrintTarget makes its QPrinter on first use and keeps it,
 * so its settings and last file name carry over from job to job.
 */
#include "platform/print_target_ui.h"

#include <QFileDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace {
const QString kPdfSuffix = QStringLiteral(".pdf");
}

bool needsPdfFile(const QPrinter &printer)
{
    // A PDF file is needed when no printer is installed or this printer has no name.
    return QPrinterInfo::availablePrinterNames().isEmpty() || printer.printerName().isEmpty();
}

QString askPdfFile(QWidget *parent, const QPrinter &printer, const PdfFileQuestion &question)
{
    // The last output file is the start, so the dialog reopens where the previous job saved;
    // otherwise it starts at Documents/suggestedName.
    QString start = printer.outputFileName();
    if (start.isEmpty()) {
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                QLatin1Char('/') + question.suggestedName;
    }
    return QFileDialog::getSaveFileName(parent, QStringLiteral("PDFファイルに印刷"), start,
                                        question.filter);
}

bool readyPrintTarget(QWidget *parent, QPrinter &printer, const PdfFileQuestion &question,
                      const PdfFileChooser &choose, bool alwaysPdf)
{
    if (!alwaysPdf && !needsPdfFile(printer))
        return true;
    // A set chooser replaces the dialog; an empty answer means cancelled, and the printer is left
    // untouched.
    QString file = choose ? choose() : askPdfFile(parent, printer, question);
    if (file.isEmpty())
        return false;
    // "report" becomes "report.pdf", while "A.PDF" is kept as it is.
    if (!file.endsWith(kPdfSuffix, Qt::CaseInsensitive))
        file += kPdfSuffix;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
}

PrintTarget::PrintTarget(PdfFileQuestion question, Resolution resolution)
    : m_question(std::move(question)), m_resolution(resolution)
{ }

PrintTarget::~PrintTarget() = default;

QPrinter &PrintTarget::printer()
{
    if (!m_printer) {
        // The resolution is fixed when the printer is first made.
        m_printer = std::make_unique<QPrinter>(m_resolution == Resolution::High
                                                       ? QPrinter::HighResolution
                                                       : QPrinter::ScreenResolution);
    }
    return *m_printer;
}

QPrinter *PrintTarget::forJob(QWidget *parent)
{
    QPrinter &p = printer();
    // Null when no file was chosen, so the caller skips the job.
    return readyPrintTarget(parent, p, m_question, choosePdfFile, alwaysPdf) ? &p : nullptr;
}

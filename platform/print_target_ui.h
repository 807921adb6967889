#pragma once
// Where a print job goes, one rule for every printing window: the chosen
// printer when there is one, otherwise a PDF file the user picks (or a file
// name given instead of the dialog, as the tests do).
#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// How the file dialog asks for the PDF file when there is no printer.
struct PdfFileQuestion
{
    QString suggestedName; // in the documents folder: "ページ.pdf"
    QString filter = QStringLiteral("PDFファイル (*.pdf)"); // the dialog's file type
};

// Answers the PDF file to print into ("" = cancelled).
using PdfFileChooser = std::function<QString()>;

// True when `printer` can print only into a file: no printer is installed, or
// it has none chosen (no default printer).
bool needsPdfFile(const QPrinter &printer);

// The file dialog "PDFファイルに印刷", starting at the file `printer` printed
// into last, else at the suggested name in the documents folder. "" = cancelled.
QString askPdfFile(QWidget *parent, const QPrinter &printer, const PdfFileQuestion &question);

// Readies `printer` for one job. With a printer to print on (and `alwaysPdf`
// off) nothing changes. Otherwise the file comes from `choose` when set, else
// from askPdfFile; a name without ".pdf" gets it, and `printer` writes into
// that file. False when no file was given: nothing is to be printed.
bool readyPrintTarget(QWidget *parent, QPrinter &printer, const PdfFileQuestion &question,
                      const PdfFileChooser &choose = {}, bool alwaysPdf = false);

// A window's printer with its PDF question. The printer is made on first use:
// the print support loads its printer drivers only then.
class PrintTarget
{
public:
    enum class Resolution { Screen, High };
    explicit PrintTarget(PdfFileQuestion question, Resolution resolution = Resolution::Screen);
    ~PrintTarget();
    PrintTarget(const PrintTarget &) = delete;
    PrintTarget &operator=(const PrintTarget &) = delete;

    // The printer, kept between jobs (the printer setup changes it).
    QPrinter &printer();
    bool printerMade() const { return m_printer != nullptr; }
    // The printer for this job (readyPrintTarget), or null when cancelled.
    QPrinter *forJob(QWidget *parent);

    // Answers the PDF file instead of the file dialog (a window's own
    // question, or a test's file name).
    PdfFileChooser choosePdfFile;
    // Print into a PDF file even when a printer is installed (tests).
    bool alwaysPdf = false;

private:
    PdfFileQuestion m_question;
    Resolution m_resolution;
    std::unique_ptr<QPrinter> m_printer;
};

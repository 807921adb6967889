#pragma once
// Error numbers of a failed print, shown as "印刷失敗です。Err no=" + number.
constexpr int kPrintCancelled = 482;       // the job was cancelled: nothing is shown
constexpr int kPrinterNotReady = 484;      // no usable printer or the job could not start
constexpr int kPrintJobFailed = 485;       // the printer reported an error during the job
constexpr int kPdfNotWritten = 75;         // the PDF file could not be written
extern const char *const kPrintFailedText; // "印刷失敗です。Err no="

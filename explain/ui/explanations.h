#pragma once
// Explanations of one program: the explanation window, the stacked term
// windows opened from red terms, and the index with its search window.
// One instance per program, owned by the main window. The windows know
// nothing of this class: they say by signals what the pupil asked for
// (a term, printing, closing, an item of the index) and this class, which
// makes them, connects those signals to its own steps.
#include <QObject>
#include <QPointer>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "explain/explain_state.h"

class QWidget;
class QTextEdit;
class QTextDocument;
class QPrinter;
struct Session;
struct Platform;
class ExplanationWindow;
class TermWindow;
class IndexWindow;
class DocumentArea;

class Explanations : public QObject
{
    Q_OBJECT
public:
    Explanations(Session &session, Platform &platform, QWidget *mainWindow);
    ~Explanations() override;

    // Shows the explanation with this title (RequestedTitle + OpenExplanation).
    void openExplanation(const QString &title);
    // Shows the index window (built on first use).
    void openIndex();
    // Unloads the explanation window and every term window and hides the
    // index, without any question (program exit).
    void closeAll();

    // --- Questions the windows ask the program ---
    // Each is a provider: one answer is needed, so a signal (any number of
    // listeners, no return value) does not fit; the program sets it once.
    // Re-checks the media; answers whether the content medium is in place.
    // Not set: the content is taken as present.
    void setContentCheck(std::function<bool()> check) { m_recheckContent = std::move(check); }

    // --- Program variant and services (defaults suit drillbook) ---
    // drillbook asks before showing the last shown title again; guidebook
    // sets this to false: every request loads the document again.
    bool repeatQuestion = true;
    // Asks for a PDF file name when no printer is installed ("" = cancelled).
    // Default: the file dialog of every printing window, "説明.pdf" in the
    // documents folder.
    std::function<QString()> choosePdfFile;
    // Print into a PDF file even when a printer is installed (tests).
    bool alwaysPrintToPdf = false;

    // --- State shared by the windows (also read by tests) ---
    ExplainState &state() { return m_state; }
    ExplanationWindow *explanationWindow() const;
    TermWindow *firstTermWindow() const;
    QList<TermWindow *> openTermWindows() const; // bottom to top
    IndexWindow *indexWindow() const;

    // Runs one print job on the default printer or, when there is none, into
    // a PDF file (PrintTarget); answers 0 or the error number (see
    // print_errors.h).
    int runPrint(const std::function<void(QPrinter &)> &paint);
    void reportPrintError(int error);

signals:
    // The explanation window closed (not when everything closes at exit):
    // each program gives the focus back to its answer box under its own
    // conditions.
    void explanationWindowClosed();
    // The content medium is gone while the index is built and the process
    // must end at once. Not connected: the process ends here, without the
    // exit steps.
    void endProcessRequested();

private:
    // --- The windows' requests ---
    QString resolvePath(const QString &title); // ResolveExplanationPath
    void termClicked(DocumentArea *area, bool fromExplanationWindow);
    void linkPointerTest(DocumentArea *area, QPoint pos, bool fromExplanationWindow);
    void explanationWindowClosing();
    void openFirstTermWindow(const QString &path);
    void stackTermWindow(const QString &path);
    void closeTermWindows(); // CloseTermWindows
    // Prints the document (or its selection); shows the failure notice.
    void printDocument(QTextEdit *edit);
    // Prints text lines (the index list).
    void printLines(const QStringList &lines);
    bool loadDocument(DocumentArea *area, const QString &path);
    // A new term window, its requests connected.
    TermWindow *makeTermWindow();
    // A shown term window to the front, with the document at `path`.
    void raiseAndLoad(TermWindow *w, const QString &path);
    void connectDocument(DocumentArea *area, bool fromExplanationWindow);
    // Re-checks the content medium while the index is built; when it is
    // gone, says so and ends the process.
    bool checkIndexMedia();

    std::function<bool()> m_recheckContent;

    Session &m_session;
    Platform &m_platform;
    QPointer<QWidget> m_mainWindow;
    ExplainState m_state;
    QPointer<ExplanationWindow> m_explanationWindow;
    QPointer<TermWindow> m_firstTermWindow;
    QList<QPointer<TermWindow>> m_stackedTermWindows; // StackedTermWindows entries
    int m_stackedCount = 0;                           // its count
    bool m_closingAll = false;
    QList<QPointer<QWidget>> m_created; // every window made, deleted with this object
    QPointer<IndexWindow> m_indexWindow;
};

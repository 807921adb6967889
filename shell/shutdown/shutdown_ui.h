#pragma once
// Windows of leaving and printing: the copy's progress window frmDataLSave,
// the version box frmAbout, page printing and the printer setup.
#include "shell/shutdown/shutdown.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;
class QPrinter;
class MessageBoxes;

// White bar with a dark fill from the left, 100 units wide.
class ProgressBarBox : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBarBox(QWidget *parent = nullptr);
    void setPercent(int percent);   // stores and calls update()
    int percent() const { return percent_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int percent_ = 0;
};

// The copy's progress window. Not in the task bar, no minimise or maximise
// box, centred on the screen.
class CopyProgressDialog : public QDialog, public ExitProgress {
    Q_OBJECT
public:
    explicit CopyProgressDialog(QWidget *parent = nullptr,
                          const QString &caption = QStringLiteral("ドリルブック"));
    void openProgress() override;
    void setPercent(int percent) override;
    void closeProgress() override;

    QLabel *copyingLine = nullptr;     // "データーをフロッピーデイスクにコピーしてます。"
    QLabel *waitLine = nullptr;     // "しばらくお待ちください。"
    ProgressBarBox *progressBar = nullptr;
    QLabel *percentLabel = nullptr;    // "p %"
};

// The version box: program title, version of the build, a one-line
// instruction, an etched rule and "OK" (default and cancel button).
class VersionDialog : public QDialog {
    Q_OBJECT
public:
    explicit VersionDialog(const QString &programTitle, QWidget *parent = nullptr);

    QLabel *titleLabel = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *descriptionLabel = nullptr;
    QPushButton *okButton = nullptr;

protected:
    void paintEvent(QPaintEvent *) override;
};

// "ﾊﾞｰｼﾞｮﾝ 1.1.97": the version of this build.
QString versionLabelText();

// Shows the version box of `programTitle` ("ドリルブック", "ガイドブック"), not
// modal, with the hourglass pointer meanwhile. A second call raises the same box.
VersionDialog *showAbout(QWidget *parent, const QString &programTitle);
void unloadAbout();

// Prints `page` as displayed, on one page of `printer`, scaled to fit the
// printable area (proportions kept). `printLook(true)` is called before and
// `printLook(false)` after, also on failure (boxes take their borders off and
// back). A failure shows "印刷失敗です。Err no=" with its number and what
// failed; the page stays usable. Returns true when the page was printed.
bool printPage(QWidget *page, QPrinter &printer, MessageBoxes &messages,
               const std::function<void(bool printing)> &printLook = {});

// The menu "ページ印刷": prints on the current printer; when no printer is
// installed, asks for a PDF file to print into (cancel prints nothing).
// `choosePdfFile` asks for that file ("" = cancelled); default: a file
// dialog starting in the documents folder.
bool printPageFromMenu(QWidget *parent, QWidget *page, QPrinter &printer, MessageBoxes &messages,
                       const std::function<void(bool printing)> &printLook = {},
                       const std::function<QString()> &choosePdfFile = {});

// The menu "プリンターの設定": the choice of the printer with its page setup
// (only the page setup when no printer is installed); the choice applies to
// later printing, cancelling leaves the printer as it was. Returns true on OK.
bool printerSetup(QWidget *parent, QPrinter &printer);

#pragma once
// Windows of leaving: the copy's progress window frmDataLSave.
#include "shell/shutdown/shutdown.h"

#include <QDialog>

class QLabel;

// White bar with a dark fill from the left, 100 units wide.
class ProgressBarBox : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressBarBox(QWidget *parent = nullptr);
    void setPercent(int percent); // stores and calls update()
    int percent() const { return m_percent; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_percent = 0;
};

// The copy's progress window. Not in the task bar, no minimise or maximise
// box, centred on the screen.
class CopyProgressDialog : public QDialog, public ExitProgress
{
    Q_OBJECT
public:
    explicit CopyProgressDialog(QWidget *parent = nullptr,
                                const QString &caption = QStringLiteral("ドリルブック"));
    void openProgress() override;
    void setPercent(int percent) override;
    void closeProgress() override;

    QLabel *copyingLine = nullptr; // "データーをフロッピーデイスクにコピーしてます。"
    QLabel *waitLine = nullptr; // "しばらくお待ちください。"
    ProgressBarBox *progressBar = nullptr;
    QLabel *percentLabel = nullptr; // "p %"
};

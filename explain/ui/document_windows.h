#pragma once
// The explanation window frmRtf1 and the term windows frmRtf2.
#include <QTimer>
#include <QWidget>

#include "explain/ui/widgets.h"

class QPushButton;

// The link-colour swatch: a small box painted in the link colour. Clicking
// it gives the focus back to the document.
class ColourSwatch : public QTextEdit
{
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget *parent);
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

class ExplanationWindow : public QWidget
{
    Q_OBJECT
public:
    ExplanationWindow();
    DocumentArea *document() const { return document_; }
    ColourSwatch *swatch() const { return swatch_; }
    QPushButton *printButton() const { return print_; }
    QPushButton *closeButton() const { return close_; }
    // Pixel of the swatch at (250, 170) twips as a packed colour, -1 on failure.
    qint64 readSwatch() const;
    void pressPrint();
    void pressClose();

signals:
    void printRequested(); // "印刷": the document (or its selection) is to be printed
    void closing();        // the window is closing (it is deleted then)

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QWidget *bar_;
    QPushButton *print_;
    QPushButton *close_;
    ColourSwatch *swatch_;
    DocumentArea *document_;
};

class TermWindow : public QWidget
{
    Q_OBJECT
public:
    TermWindow();
    DocumentArea *document() const { return document_; }
    QPushButton *printButton() const { return print_; }
    QPushButton *endButton() const { return end_; }   // "表示終了"
    QPushButton *backButton() const { return back_; } // "一つもどる"
    QTimer *printTimer() { return &timer_; }
    void pressPrint();
    void pressBack();
    void pressEnd();

signals:
    void printRequested(); // "印刷": the document (or its selection) is to be printed
    void endRequested();   // "表示終了": every term window is to close

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QWidget *bar_;
    QPushButton *print_;
    QPushButton *end_;
    QPushButton *back_;
    DocumentArea *document_;
    QTimer timer_;
};

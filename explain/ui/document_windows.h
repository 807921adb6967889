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
    DocumentArea *document() const { return m_document; }
    ColourSwatch *swatch() const { return m_swatch; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *closeButton() const { return m_close; }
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
    QWidget *m_bar;
    QPushButton *m_print;
    QPushButton *m_close;
    ColourSwatch *m_swatch;
    DocumentArea *m_document;
};

class TermWindow : public QWidget
{
    Q_OBJECT
public:
    TermWindow();
    DocumentArea *document() const { return m_document; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *endButton() const { return m_end; }   // "表示終了"
    QPushButton *backButton() const { return m_back; } // "一つもどる"
    QTimer *printTimer() { return &m_timer; }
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
    QWidget *m_bar;
    QPushButton *m_print;
    QPushButton *m_end;
    QPushButton *m_back;
    DocumentArea *m_document;
    QTimer m_timer;
};

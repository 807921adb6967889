#include "explain/ui/document_windows.h"

#include "explain/explanation_path.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>

static QWidget *makeBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("Picture1"));
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, QColor(0x00, 0x40, 0x40)); // &H404000
    bar->setPalette(p);
    return bar;
}

static QPushButton *makeButton(const char *text, const char *name, int wTwips, int hTwips,
                               QWidget *parent)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(buttonFont());
    b->resize(twipsToPixels(wTwips), twipsToPixels(hTwips));
    b->setFocusPolicy(Qt::TabFocus);
    setButtonLit(b, false);
    return b;
}

static void letEventsRun()
{
    QCoreApplication::processEvents();
}

ColourSwatch::ColourSwatch(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("RichTextBox2"));
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QString::fromUtf8("パソコン動作自動設定の窓です。"));
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(0x80, 0x00, 0x00)); // &H000080
    p.setColor(QPalette::Window, QColor(0x80, 0x00, 0x00));
    setPalette(p);
    viewport()->setAutoFillBackground(true);
    viewport()->setPalette(p);
}

void ColourSwatch::mousePressEvent(QMouseEvent *)
{
    emit clicked();
}

void ColourSwatch::mouseDoubleClickEvent(QMouseEvent *)
{
    emit clicked();
}

// A plain top-level widget reaches screen readers as a filler without a
// name; the explanation and term windows are windows named by their title.
static QAccessibleInterface *documentWindowAccessible(const QString &className, QObject *object)
{
    if (object && object->isWidgetType() &&
        (className == QLatin1String("ExplanationWindow") ||
         className == QLatin1String("TermWindow")))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

static void exposeAsWindow()
{
    static const bool installed = [] {
        QAccessible::installFactory(documentWindowAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

// ---------------------------------------------------------------- frmRtf1

ExplanationWindow::ExplanationWindow() : QWidget(nullptr)
{
    exposeAsWindow();
    setObjectName(QStringLiteral("frmRtf1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(" 説明"));
    bar_ = makeBar(this);
    bar_->setFixedHeight(twipsToPixels(615));
    print_ = makeButton("印刷", "Command1", 1575, 435, bar_);
    close_ = makeButton("もどる", "Command2", 1575, 435, bar_);
    swatch_ = new ColourSwatch(bar_);
    swatch_->resize(twipsToPixels(615), twipsToPixels(435));
    swatch_->setAccessibleName(QStringLiteral("文字の色"));
    document_ = new DocumentArea(true, this);
    document_->setObjectName(QStringLiteral("RichTextBox1"));

    connect(print_, &QPushButton::clicked, this, &ExplanationWindow::pressPrint);
    connect(close_, &QPushButton::clicked, this, &ExplanationWindow::pressClose);
    connect(swatch_, &ColourSwatch::clicked, this, [this] {
        if (document_->isVisible())
            document_->setFocus();
    });

    enterActsAsSpace(this);
    resize(twipsToPixels(9015), twipsToPixels(7000));
    // on load the document area stands below the bar, 20 twips narrower
    // than the inner width; every later resize makes it as wide as the window
    document_->setGeometry(0, bar_->height(), width() - twipsToPixels(20),
                           qMax(0, height() - bar_->height()));
}

qint64 ExplanationWindow::readSwatch() const
{
    const int x = twipsToPixels(250);
    const int y = twipsToPixels(170);
    const QPixmap pm = swatch_->grab(QRect(x, y, 1, 1));
    if (pm.isNull())
        return -1;
    const QImage img = pm.toImage();
    if (img.isNull() || img.width() < 1 || img.height() < 1)
        return -1;
    const QRgb c = img.pixel(0, 0);
    return (qint64(qBlue(c)) << 16) | (qint64(qGreen(c)) << 8) | qint64(qRed(c));
}

void ExplanationWindow::pressPrint()
{
    setButtonLit(print_, true);
    setButtonLit(close_, false);
    letEventsRun();
    emit printRequested();
    setButtonLit(print_, false);
}

void ExplanationWindow::pressClose()
{
    setButtonLit(close_, true);
    setButtonLit(print_, false);
    letEventsRun();
    close();
}

void ExplanationWindow::keyPressEvent(QKeyEvent *e)
{
    if (!closeOnEscape(this, e))
        QWidget::keyPressEvent(e);
}

void ExplanationWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (isMinimized())
        return; // normal and maximised windows are laid out alike
    const int w = width();
    bar_->setGeometry(0, 0, w, twipsToPixels(615));
    const int by = (bar_->height() - print_->height()) / 2;
    print_->move(twipsToPixels(120), by);
    close_->move(print_->x() + print_->width() + twipsToPixels(120), by);
    swatch_->move(qMax(close_->x() + close_->width(), w - swatch_->width() - twipsToPixels(60)),
                  by);
    document_->setGeometry(0, bar_->height(), w, qMax(0, height() - bar_->height()));
}

void ExplanationWindow::closeEvent(QCloseEvent *e)
{
    emit closing();
    e->accept();
}

// ---------------------------------------------------------------- frmRtf2

TermWindow::TermWindow() : QWidget(nullptr)
{
    exposeAsWindow();
    setObjectName(QStringLiteral("frmRtf2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(" 説明"));
    bar_ = makeBar(this);
    bar_->setFixedHeight(twipsToPixels(675));
    print_ = makeButton("印刷", "Command1", 1455, 495, bar_);
    end_ = makeButton("表示終了", "Command3", 1935, 495, bar_);
    back_ = makeButton("一つもどる", "Command2", 1935, 495, bar_);
    document_ = new DocumentArea(false, this);
    document_->setObjectName(QStringLiteral("RichTextBox1"));
    timer_.setObjectName(QStringLiteral("Timer1"));

    connect(print_, &QPushButton::clicked, this, &TermWindow::pressPrint);
    connect(end_, &QPushButton::clicked, this, &TermWindow::pressEnd);
    connect(back_, &QPushButton::clicked, this, &TermWindow::pressBack);
    connect(&timer_, &QTimer::timeout, this, [this] {
        setButtonLit(print_, false);
        setButtonLit(back_, false);
        letEventsRun();
        timer_.stop();
    });

    enterActsAsSpace(this);
    resize(twipsToPixels(9000), twipsToPixels(7000));
}

void TermWindow::pressPrint()
{
    setButtonLit(print_, true);
    setButtonLit(back_, false);
    timer_.start(3000);
    letEventsRun();
    emit printRequested();
}

void TermWindow::pressBack()
{
    setButtonLit(back_, true);
    setButtonLit(print_, false);
    letEventsRun();
    document_->repaint();
    close();
}

void TermWindow::pressEnd()
{
    emit endRequested();
}

void TermWindow::keyPressEvent(QKeyEvent *e)
{
    if (!closeOnEscape(this, e))
        QWidget::keyPressEvent(e);
}

void TermWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (isMinimized())
        return; // normal and maximised windows are laid out alike
    const int w = width();
    bar_->setGeometry(0, 0, w, twipsToPixels(675));
    const int by = (bar_->height() - print_->height()) / 2;
    print_->move(twipsToPixels(120), by);
    end_->move(print_->x() + print_->width() + twipsToPixels(120), by);
    back_->move(end_->x() + end_->width() + twipsToPixels(120), by);
    document_->setGeometry(0, bar_->height(), w, qMax(0, height() - bar_->height()));
}

/*
 * Builds the two top-level document windows, each a dark bar of buttons above a DocumentArea, plus
 * the red swatch the explanation window samples. Button handlers light the pressed button, let
 * events run so the light is painted, then emit a signal or close. With WA_DeleteOnClose set, a
 * closed window is deleted. resizeEvent lays out the bar, buttons and document from twip sizes,
 * and both windows register an accessibility factory once.
 */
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
    // The commented value is packed blue-green-red, so it means 0x40 blue and green with no red.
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
    // Tab focus only, so a mouse click does not take focus away from the document.
    b->setFocusPolicy(Qt::TabFocus);
    setButtonLit(b, false);
    return b;
}

static void letEventsRun()
{
    // Lets a button light that was just changed get painted before the handler goes on.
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
    // Base and Window are set on both the widget and its viewport, so the whole area shows the
    // same red.
    p.setColor(QPalette::Base, QColor(0x80, 0x00, 0x00)); // &H000080
    p.setColor(QPalette::Window, QColor(0x80, 0x00, 0x00));
    setPalette(p);
    viewport()->setAutoFillBackground(true);
    viewport()->setPalette(p);
}

void ColourSwatch::mousePressEvent(QMouseEvent *)
{
    // Press and double-click each emit clicked without passing the event on to QTextEdit.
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
    // Any other class, or an object that is not a widget, gets nullptr, so the default interface
    // stays in charge.
    if (object && object->isWidgetType() &&
        (className == QLatin1String("ExplanationWindow") ||
         className == QLatin1String("TermWindow")))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

static void exposeAsWindow()
{
    // The static initialiser installs the factory once per process, however many windows are
    // created.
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
    m_bar = makeBar(this);
    m_bar->setFixedHeight(twipsToPixels(615));
    m_print = makeButton("印刷", "Command1", 1575, 435, m_bar);
    m_close = makeButton("もどる", "Command2", 1575, 435, m_bar);
    m_swatch = new ColourSwatch(m_bar);
    m_swatch->resize(twipsToPixels(615), twipsToPixels(435));
    m_swatch->setAccessibleName(QStringLiteral("文字の色"));
    m_document = new DocumentArea(true, this);
    m_document->setObjectName(QStringLiteral("RichTextBox1"));

    connect(m_print, &QPushButton::clicked, this, &ExplanationWindow::pressPrint);
    connect(m_close, &QPushButton::clicked, this, &ExplanationWindow::pressClose);
    // The swatch takes no focus itself, so a click on it hands focus to the document instead, when
    // the document is shown.
    connect(m_swatch, &ColourSwatch::clicked, this, [this] {
        if (m_document->isVisible())
            m_document->setFocus();
    });

    enterActsAsSpace(this);
    resize(twipsToPixels(9015), twipsToPixels(7000));
    // on load the document area stands below the bar, 20 twips narrower
    // than the inner width; every later resize makes it as wide as the window
    m_document->setGeometry(0, m_bar->height(), width() - twipsToPixels(20),
                            qMax(0, height() - m_bar->height()));
}

qint64 ExplanationWindow::readSwatch() const
{
    // Samples one pixel inside the swatch, packed blue-green-red like packColour. The red
    // background reads 0x000080, which equals kLinkColour, and -1 means the grab failed.
    const int x = twipsToPixels(250);
    const int y = twipsToPixels(170);
    const QPixmap pm = m_swatch->grab(QRect(x, y, 1, 1));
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
    // The print light is cleared once printRequested returns, so it stays lit only while directly
    // connected slots run.
    setButtonLit(m_print, true);
    setButtonLit(m_close, false);
    letEventsRun();
    emit printRequested();
    setButtonLit(m_print, false);
}

void ExplanationWindow::pressClose()
{
    setButtonLit(m_close, true);
    setButtonLit(m_print, false);
    letEventsRun();
    // close() leads to closeEvent, which emits closing, and WA_DeleteOnClose then deletes the
    // window.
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
    m_bar->setGeometry(0, 0, w, twipsToPixels(615));
    // Centres the buttons vertically in the bar; from the left they sit 120 twips apart.
    const int by = (m_bar->height() - m_print->height()) / 2;
    m_print->move(twipsToPixels(120), by);
    m_close->move(m_print->x() + m_print->width() + twipsToPixels(120), by);
    // The swatch keeps 60 twips from the right edge, but on a narrow window it never moves left of
    // the close button's right edge, even if that pushes it past the window edge.
    m_swatch->move(qMax(m_close->x() + m_close->width(), w - m_swatch->width() - twipsToPixels(60)),
                   by);
    m_document->setGeometry(0, m_bar->height(), w, qMax(0, height() - m_bar->height()));
}

void ExplanationWindow::closeEvent(QCloseEvent *e)
{
    // closing goes out before the event is accepted, while the window and its children still
    // exist.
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
    m_bar = makeBar(this);
    m_bar->setFixedHeight(twipsToPixels(675));
    m_print = makeButton("印刷", "Command1", 1455, 495, m_bar);
    m_end = makeButton("表示終了", "Command3", 1935, 495, m_bar);
    m_back = makeButton("一つもどる", "Command2", 1935, 495, m_bar);
    m_document = new DocumentArea(false, this);
    m_document->setObjectName(QStringLiteral("RichTextBox1"));
    m_timer.setObjectName(QStringLiteral("Timer1"));

    connect(m_print, &QPushButton::clicked, this, &TermWindow::pressPrint);
    connect(m_end, &QPushButton::clicked, this, &TermWindow::pressEnd);
    connect(m_back, &QPushButton::clicked, this, &TermWindow::pressBack);
    // Unlights print and back, then stops the timer so it acts once per press.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        setButtonLit(m_print, false);
        setButtonLit(m_back, false);
        letEventsRun();
        m_timer.stop();
    });

    enterActsAsSpace(this);
    resize(twipsToPixels(9000), twipsToPixels(7000));
}

void TermWindow::pressPrint()
{
    setButtonLit(m_print, true);
    setButtonLit(m_back, false);
    // Started before the emit, so print stays lit for three seconds from the press, even after
    // printRequested returns.
    m_timer.start(3000);
    letEventsRun();
    emit printRequested();
}

void TermWindow::pressBack()
{
    setButtonLit(m_back, true);
    setButtonLit(m_print, false);
    letEventsRun();
    // The repaint runs synchronously, before close() goes on to delete the window.
    m_document->repaint();
    close();
}

void TermWindow::pressEnd()
{
    // Only emits: no light changes, and the window stays open unless a receiver closes it.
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
    m_bar->setGeometry(0, 0, w, twipsToPixels(675));
    const int by = (m_bar->height() - m_print->height()) / 2;
    m_print->move(twipsToPixels(120), by);
    m_end->move(m_print->x() + m_print->width() + twipsToPixels(120), by);
    m_back->move(m_end->x() + m_end->width() + twipsToPixels(120), by);
    // With no swatch here, the three buttons line up left to right and the document fills the area
    // below the bar.
    m_document->setGeometry(0, m_bar->height(), w, qMax(0, height() - m_bar->height()));
}

#include "shell/shutdown/shutdown_ui.h"

#include "platform/colour_ui.h"
#include "platform/twips.h"
#include "platform/window_place_ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

constexpr int px(int twips) { return twipsToPixels(twips); }
QRect twipRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

QColor bgr(quint32 v) { return colourFromBgr(v); }

const QColor kGrey = bgr(0xC0C0C0);
const QColor kBlue = bgr(0xFF0000);
const QColor kBarFill = bgr(0x404000);

void fillBackground(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry, qreal pointSize,
                  bool bold, const QColor &colour, Qt::Alignment align)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setAlignment(align);
    l->setGeometry(geometry);
    return l;
}

Qt::WindowFlags fixedDialogFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

QPointer<VersionDialog> g_about;

} // namespace

// ---------------------------------------------------------------- progress bar

ProgressBarBox::ProgressBarBox(QWidget *parent) : QWidget(parent) {}

void ProgressBarBox::setPercent(int percent)
{
    percent_ = qBound(0, percent, 100);
    update();
}

void ProgressBarBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // A scale 100 units wide and 10 high, origin at the top left.
    const int w = int(qint64(width()) * percent_ / 100);
    p.fillRect(QRect(0, 0, w, height()), kBarFill);
}

// ------------------------------------------------------------- frmDataLSave

CopyProgressDialog::CopyProgressDialog(QWidget *parent, const QString &caption)
    : QDialog(parent, fixedDialogFlags())
{
    setObjectName(QStringLiteral("frmDataLSave"));
    setWindowTitle(caption);
    setFixedSize(px(7290), px(3150));
    fillBackground(this, kGrey);
    copyingLine = makeLabel(this, QStringLiteral("データーをフロッピーデイスクにコピーしてます。"),
                      twipRect(240, 300, 6810, 420), 14.25, true, kBlue, Qt::AlignLeft | Qt::AlignVCenter);
    waitLine = makeLabel(this, QStringLiteral("しばらくお待ちください。"), twipRect(240, 840, 6810, 420),
                      14.25, true, kBlue, Qt::AlignLeft | Qt::AlignVCenter);
    progressBar = new ProgressBarBox(this);
    progressBar->setGeometry(twipRect(480, 1800, 4635, 315));
    percentLabel = makeLabel(this, QString(), twipRect(5400, 1710, 1335, 435), 14.25, true, Qt::black,
                       Qt::AlignCenter);
    percentLabel->setFrameShape(QFrame::Box);
}

void CopyProgressDialog::openProgress()
{
    progressBar->setPercent(0);
    percentLabel->clear();
    centreOnScreen(this);
    show();
    raise();
    QCoreApplication::processEvents();
}

void CopyProgressDialog::setPercent(int percent)
{
    percentLabel->setText(QString::number(percent) + QStringLiteral(" %"));
    progressBar->setPercent(percent);
    QCoreApplication::processEvents();
}

void CopyProgressDialog::closeProgress()
{
    hide();
    QCoreApplication::processEvents();
}

// ------------------------------------------------------------------ frmAbout

QString versionLabelText()
{
    return QStringLiteral("ﾊﾞｰｼﾞｮﾝ ") + QString::number(ZEL_VERSION_MAJOR) + QLatin1Char('.')
        + QString::number(ZEL_VERSION_MINOR) + QLatin1Char('.') + QString::number(ZEL_VERSION_PATCH);
}

VersionDialog::VersionDialog(const QString &programTitle, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f(QStringLiteral("ＭＳ Ｐ明朝"));
    f.setPointSize(9);
    setFont(f);
    setWindowTitle(programTitle + QStringLiteral("のﾊﾞｰｼﾞｮﾝ情報"));
    setGeometry(QRect(twipRect(2340, 1935, 5730, 3555)));
    setFixedSize(px(5730), px(3555));
    fillBackground(this, kGrey);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("picIcon"));
    icon->setGeometry(twipRect(240, 240, 540, 540));
    QIcon appIcon = parent ? parent->windowIcon() : QApplication::windowIcon();
    if (appIcon.isNull())
        appIcon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    icon->setPixmap(appIcon.pixmap(icon->size()));

    titleLabel = makeLabel(this, programTitle, twipRect(1050, 240, 3885, 480), 15.75, true, kBlue,
                         Qt::AlignCenter);
    titleLabel->setObjectName(QStringLiteral("lblTitle"));
    versionLabel = makeLabel(this, versionLabelText(), twipRect(1050, 840, 3885, 225), 9, false,
                           Qt::black, Qt::AlignCenter);
    versionLabel->setObjectName(QStringLiteral("lblVersion"));
    descriptionLabel = makeLabel(this,
                               programTitle + QStringLiteral("です。\n\n各自ノートに計算して、答えてください。"),
                               twipRect(1080, 1380, 3885, 630), 9, false, Qt::black, Qt::AlignCenter);
    descriptionLabel->setObjectName(QStringLiteral("lblDescription"));

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setGeometry(twipRect(4260, 2625, 1310, 345));
    okButton->setDefault(true);
    okButton->setAutoDefault(true);
    // Enter presses the default button; Esc rejects the dialog: both close it.
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void VersionDialog::paintEvent(QPaintEvent *)
{
    // The etched rule: a grey line two pixels wide, then a white one of the
    // same width one pixel lower and drawn over it, so that one grey row
    // shows above two white ones.
    QPainter p(this);
    const int grey = px(2445);
    const int white = px(2460);
    p.fillRect(QRect(QPoint(px(90), grey), QPoint(px(5654), grey + 1)), bgr(0x808080));
    p.fillRect(QRect(QPoint(px(105), white), QPoint(px(5654), white + 1)), Qt::white);
}

VersionDialog *showAbout(QWidget *parent, const QString &programTitle)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (!g_about)
        g_about = new VersionDialog(programTitle, parent);
    g_about->show();
    g_about->raise();
    g_about->activateWindow();
    QGuiApplication::restoreOverrideCursor();
    return g_about;
}

void unloadAbout()
{
    delete g_about.data();
}

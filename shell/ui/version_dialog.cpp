#include "shell/ui/version_dialog.h"

#include "platform/colour_ui.h"
#include "platform/twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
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

QPointer<VersionDialog> g_about;

} // namespace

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

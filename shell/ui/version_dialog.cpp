/*
 * Builds the non-modal version box and keeps at most one alive. showAbout reuses the box held by a
 * guarded pointer. Because the box deletes itself on close, the pointer then goes null and the
 * next call builds a fresh box. Positions are twip rectangles converted to pixels, the labels come
 * from makeLabel, and paintEvent draws the etched rule between the description and the OK button.
 */
#include "shell/ui/version_dialog.h"

#include "platform/app_setup_ui.h"
#include "platform/colour_ui.h"
#include "platform/form_look_ui.h"
#include "platform/twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace {

// The colour constants here are written in the value order colourFromBgr takes.
QColor bgr(quint32 v)
{
    return colourFromBgr(v);
}

const QColor kGrey = bgr(0xC0C0C0);
const QColor kBlue = bgr(0xFF0000);

// The one version box in existence. The QPointer goes null when the box is deleted, whether by its
// own close or by unloadAbout.
QPointer<VersionDialog> g_about;

} // namespace

QString versionLabelText()
{
    // Joins the three ZEL_VERSION_* numbers with dots: for example 1, 1 and 97 give "ﾊﾞｰｼﾞｮﾝ
    // 1.1.97".
    return QStringLiteral("ﾊﾞｰｼﾞｮﾝ ") + QString::number(ZEL_VERSION_MAJOR) + QLatin1Char('.') +
           QString::number(ZEL_VERSION_MINOR) + QLatin1Char('.') +
           QString::number(ZEL_VERSION_PATCH);
}

VersionDialog::VersionDialog(const QString &programTitle, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f(installedFamily(QStringLiteral("ＭＳ Ｐ明朝")));
    f.setPointSize(9);
    setFont(f);
    setWindowTitle(programTitle + QStringLiteral("のﾊﾞｰｼﾞｮﾝ情報"));
    // setGeometry places and sizes the box from the twip rectangle; setFixedSize then keeps the
    // user from resizing it.
    setGeometry(QRect(twipsRect(2340, 1935, 5730, 3555)));
    setFixedSize(twipsToPixels(5730), twipsToPixels(3555));
    fillBackground(this, kGrey);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("picIcon"));
    icon->setGeometry(twipsRect(240, 240, 540, 540));
    // The icon is the parent's window icon, else the application's, else the style's information
    // icon when neither has one.
    QIcon appIcon = parent ? parent->windowIcon() : QApplication::windowIcon();
    if (appIcon.isNull())
        appIcon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    icon->setPixmap(appIcon.pixmap(icon->size()));

    titleLabel = makeLabel(this, programTitle, twipsRect(1050, 240, 3885, 480), 15.75, true, kBlue,
                           Qt::AlignCenter);
    titleLabel->setObjectName(QStringLiteral("lblTitle"));
    versionLabel = makeLabel(this, versionLabelText(), twipsRect(1050, 840, 3885, 225), 9, false,
                             Qt::black, Qt::AlignCenter);
    versionLabel->setObjectName(QStringLiteral("lblVersion"));
    descriptionLabel = makeLabel(
            this, programTitle + QStringLiteral("です。\n\n各自ノートに計算して、答えてください。"),
            twipsRect(1080, 1380, 3885, 630), 9, false, Qt::black, Qt::AlignCenter);
    descriptionLabel->setObjectName(QStringLiteral("lblDescription"));

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setGeometry(twipsRect(4260, 2625, 1310, 345));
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
    const int grey = twipsToPixels(2445);
    const int white = twipsToPixels(2460);
    p.fillRect(QRect(QPoint(twipsToPixels(90), grey), QPoint(twipsToPixels(5654), grey + 1)),
               bgr(0x808080));
    p.fillRect(QRect(QPoint(twipsToPixels(105), white), QPoint(twipsToPixels(5654), white + 1)),
               Qt::white);
}

VersionDialog *showAbout(QWidget *parent, const QString &programTitle)
{
    // The wait pointer covers building the box on the first call. It is restored before the call
    // returns, so later calls show it only for a moment.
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
    // When no box exists, data() is null and the delete does nothing.
    delete g_about.data();
}

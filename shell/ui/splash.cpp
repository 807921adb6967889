#include "shell/ui/splash.h"

#include "platform/app_setup_ui.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {
const QColor kSplashColour(0x80, 0xff, 0x80); // &H80FF80
}

SplashWindow::SplashWindow(const QString &programTitle, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_title(programTitle)
{
    setObjectName(QStringLiteral("frmFirst"));
    setWindowTitle(programTitle);
    setFixedSize(522, 289); // 7830 x 4335 twips
    m_loadTimer = new QTimer(this);
    m_loadTimer->setObjectName(QStringLiteral("Timer1"));
    m_loadTimer->setTimerType(Qt::PreciseTimer); // its 1000 ms are kept, not approximated
}

void SplashWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.left() + (avail.width() - width()) / 2,
             avail.top() + (avail.height() - height()) / 2);
    }
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kSplashColour);

    // The program's mark: a right triangle with the squares on its three sides.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 64, 64), 2));
    const QPointF a(60, 160), b(60, 124), c(108, 160); // right angle at a
    const QPointF out(36, -48);                        // across bc, away from a, as long as bc
    p.drawPolygon(QPolygonF{a, b, c});
    p.drawRect(QRectF(24, 124, 36, 36)); // on ab
    p.drawRect(QRectF(60, 160, 48, 48)); // on ac
    p.drawPolygon(QPolygonF{b, c, c + out, b + out});

    QFont title(installedFamily(QStringLiteral("ＭＳ Ｐ明朝")));
    title.setPointSize(36);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(QRect(170, 40, width() - 190, 110), Qt::AlignVCenter | Qt::AlignLeft, m_title);

    QFont line(installedFamily(QStringLiteral("ＭＳ Ｐ明朝")));
    line.setPointSize(20);
    p.setFont(line);
    p.drawText(QRect(170, 160, width() - 190, 60), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("中学３年　数学"));
}

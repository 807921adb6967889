#include "shell/ui/splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {
const QColor kSplashColour(0x80, 0xff, 0x80); // &H80FF80
}

FrmFirst::FrmFirst(const QString &programTitle, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_title(programTitle)
{
    setObjectName(QStringLiteral("frmFirst"));
    setWindowTitle(programTitle);
    setFixedSize(522, 289); // 7830 x 4335 twips
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
}

void FrmFirst::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.left() + (avail.width() - width()) / 2, avail.top() + (avail.height() - height()) / 2);
    }
}

void FrmFirst::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kSplashColour);

    // The program's mark: a right triangle with squares on its sides.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 64, 64), 2));
    const QPointF a(40, 120), b(40, 60), c(120, 120);
    p.drawPolygon(QPolygonF{a, b, c});
    p.drawRect(QRectF(40, 120, 80, 80).adjusted(0, 0, 0, 0));
    p.drawRect(QRectF(-20 + 40 - 40, 60, 60, 60).translated(20, 0));

    QFont title(QStringLiteral("ＭＳ Ｐ明朝"));
    title.setPointSize(36);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(QRect(150, 40, width() - 170, 110), Qt::AlignVCenter | Qt::AlignLeft, m_title);

    QFont line(QStringLiteral("ＭＳ Ｐ明朝"));
    line.setPointSize(20);
    p.setFont(line);
    p.drawText(QRect(150, 160, width() - 170, 60), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("中学３年　数学"));
}

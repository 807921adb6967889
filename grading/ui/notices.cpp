/*
 * Builds the all-correct notice, a fixed-size modal dialog with a red message and a default OK
 * button, all placed in twips. showAllCorrectNotice makes the notice on the stack and places it
 * near the primary screen's top-left corner. It takes the icon of the caller's top-level window
 * and runs the dialog until it is closed.
 */
#include "grading/ui/notices.h"

#include "platform/app_setup_ui.h"
#include "platform/twips.h"
#include "platform/form_look_ui.h"
#include "platform/window_place_ui.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QPushButton>

AllCorrectNotice::AllCorrectNotice(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName("frmMsg");
    setWindowTitle(QStringLiteral("  全問正解"));
    setModal(true);
    // At 15 twips per logical pixel this gives 368 × 304 pixels.
    setFixedSize(twipsToPixels(5520), twipsToPixels(4560));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 255, 255));
    setPalette(pal);
    setAutoFillBackground(true);

    m_message = new QLabel(QStringLiteral("全問正解です！ おめでとう。"), this);
    m_message->setObjectName("Label1");
    QFont mf(installedFamily(QStringLiteral("ＭＳ Ｐ明朝")));
    mf.setPointSizeF(15.75);
    mf.setBold(true);
    m_message->setFont(mf);
    QPalette lp = m_message->palette();
    lp.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_message->setPalette(lp);
    // The label is sized to its text before it is moved, so only its top-left corner is fixed in
    // twips.
    m_message->adjustSize();
    m_message->move(twipsToPixels(780), twipsToPixels(420));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName("Command1");
    QFont bf(installedFamily(QStringLiteral("ＭＳ Ｐゴシック")));
    bf.setPointSizeF(12);
    bf.setBold(true);
    m_ok->setFont(bf);
    m_ok->setGeometry(twipsRect(1680, 3540, 1935, 495));
    m_ok->setStyleSheet(QStringLiteral(
            "QPushButton { background-color: rgb(192,255,255); border: 1px solid gray; }"));
    // As the default button, OK is triggered by Enter; accept() ends exec().
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

void showAllCorrectNotice(QWidget *parent)
{
    AllCorrectNotice notice(parent);
    // placed at (500, 500) twips on the screen
    QPoint at(twipsToPixels(500), twipsToPixels(500));
    // The offset is relative to the primary screen, so on a multi-screen desktop the notice opens
    // on that screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        at += screen->geometry().topLeft();
    if (QWidget *top = parent ? parent->window() : nullptr)
        notice.setWindowIcon(top->windowIcon());
    notice.move(at);
    keepFrameOnScreen(&notice);
    // exec() blocks until the notice closes; the dialog is a local and is destroyed when the
    // function returns.
    notice.exec();
}

/*
 * Implements the exit copy's progress window. CopyProgressDialog lays out two blue text lines, a
 * ProgressBarBox and a boxed percent label at positions given in twips, and serves as the
 * ExitProgress the exit drives. Each of its three calls ends by running pending events, so the
 * window is drawn and updated while the copy keeps the program busy.
 */
#include "shell/shutdown/shutdown_ui.h"

#include "platform/colour_ui.h"
#include "platform/form_look_ui.h"
#include "platform/twips.h"
#include "platform/window_place_ui.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {

QColor bgr(quint32 v)
{
    return colourFromBgr(v);
}

const QColor kGrey = bgr(0xC0C0C0);
const QColor kBlue = bgr(0xFF0000);
const QColor kBarFill = bgr(0x404000);

// CustomizeWindowHint turns off the default title-bar buttons, and only WindowTitleHint is added
// back, so the window has a caption and no minimise or maximise box.
Qt::WindowFlags fixedDialogFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

} // namespace

// ---------------------------------------------------------------- progress bar

ProgressBarBox::ProgressBarBox(QWidget *parent) : QWidget(parent) { }

void ProgressBarBox::setPercent(int percent)
{
    // Clamped, so a value below 0 draws an empty bar and one above 100 a full bar.
    m_percent = qBound(0, percent, 100);
    update();
}

void ProgressBarBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // A scale 100 units wide and 10 high, origin at the top left.
    const int w = int(qint64(width()) * m_percent / 100);
    p.fillRect(QRect(0, 0, w, height()), kBarFill);
}

// ------------------------------------------------------------- frmDataLSave

CopyProgressDialog::CopyProgressDialog(QWidget *parent, const QString &caption)
    : QDialog(parent, fixedDialogFlags())
{
    setObjectName(QStringLiteral("frmDataLSave"));
    setWindowTitle(caption);
    // Every size and position is given in twips and converted to pixels.
    setFixedSize(twipsToPixels(7290), twipsToPixels(3150));
    fillBackground(this, kGrey);
    copyingLine = makeLabel(this, QStringLiteral("データーをフロッピーデイスクにコピーしてます。"),
                            twipsRect(240, 300, 6810, 420), 14.25, true, kBlue,
                            Qt::AlignLeft | Qt::AlignVCenter);
    waitLine = makeLabel(this, QStringLiteral("しばらくお待ちください。"),
                         twipsRect(240, 840, 6810, 420), 14.25, true, kBlue,
                         Qt::AlignLeft | Qt::AlignVCenter);
    progressBar = new ProgressBarBox(this);
    progressBar->setGeometry(twipsRect(480, 1800, 4635, 315));
    percentLabel = makeLabel(this, QString(), twipsRect(5400, 1710, 1335, 435), 14.25, true,
                             Qt::black, Qt::AlignCenter);
    percentLabel->setFrameShape(QFrame::Box);
}

void CopyProgressDialog::openProgress()
{
    progressBar->setPercent(0);
    percentLabel->clear();
    // Centred again on every open, so each exit shows the window in the middle of the screen.
    centreOnScreen(this);
    show();
    raise();
    // Lets the window appear before the first file is copied.
    QCoreApplication::processEvents();
}

void CopyProgressDialog::setPercent(int percent)
{
    // The label shows the number as passed, for example "45 %"; only the bar clamps it.
    percentLabel->setText(QString::number(percent) + QStringLiteral(" %"));
    progressBar->setPercent(percent);
    QCoreApplication::processEvents();
}

void CopyProgressDialog::closeProgress()
{
    // Hidden rather than deleted, so the same window can be opened again.
    hide();
    QCoreApplication::processEvents();
}

/*
 * Keeps a single loading notice in a guarded pointer. showDataLoad builds the notice on its first
 * call and reuses it after that. hideDataLoad only hides it, and unloadDataLoad destroys it, so
 * the next show builds a new one.
 */
#include "grading/ui/loading_notice.h"

#include "platform/twips.h"
#include "platform/window_place_ui.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace {

// QPointer turns null when the dialog is deleted, so later calls see no dialog instead of a
// dangling one.
QPointer<LoadingNotice> g_dataLoad;

} // namespace

LoadingNotice::LoadingNotice(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmDataLoad"));
    setWindowTitle(QStringLiteral("データー読み込み中"));
    setFixedSize(twipsToPixels(4350), twipsToPixels(1260));
    label = new QLabel(QStringLiteral("データー読み込み中"), this);
    QFont f = label->font();
    f.setPointSizeF(15.75);
    f.setBold(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(QRect(0, 0, width(), height()));
}

void showDataLoad(QWidget *parent)
{
    // Only the parent passed on the first call is used; later parents are ignored while the dialog
    // exists.
    if (!g_dataLoad)
        g_dataLoad = new LoadingNotice(parent);
    centreOnScreen(g_dataLoad);
    g_dataLoad->show();
    g_dataLoad->raise();
    // Lets the notice paint before the caller goes on with work that blocks the event loop.
    QCoreApplication::processEvents();
}

void hideDataLoad()
{
    if (g_dataLoad)
        g_dataLoad->hide();
}

void unloadDataLoad()
{
    // Deleting a null pointer does nothing, so this may run before any show or twice.
    delete g_dataLoad.data();
}

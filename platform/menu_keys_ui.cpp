/*
 * Opens the menu bar from the keyboard: F10 is a window shortcut, and an application-wide event
 * filter watches for Alt pressed and released with nothing in between. Both call openFirstMenu,
 * which activates the first visible, enabled menu of the bar.
 */
#include "platform/menu_keys_ui.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace {

void openFirstMenu(QMenuBar *bar)
{
    // Hidden or disabled entries, and actions without a menu, are skipped; when none qualifies,
    // nothing opens.
    for (QAction *a : bar->actions())
        if (a->menu() && a->isVisible() && a->isEnabled()) {
            bar->setActiveAction(a);
            return;
        }
}

// Alt pressed and released with no key in between.
class LoneAltFilter : public QObject
{
public:
    // The window is the filter's parent, so the filter is deleted with the window.
    LoneAltFilter(QWidget *window, QMenuBar *bar)
        : QObject(window), m_window(window), m_bar(bar) { }

    bool eventFilter(QObject *receiver, QEvent *e) override
    {
        // Events for other windows are ignored, and the filter returns false for every event, so
        // no event is ever consumed.
        if (!receiver->isWidgetType() || static_cast<QWidget *>(receiver)->window() != m_window)
            return false;
        if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            // Alt pressed together with another modifier, such as Ctrl+Alt, does not count as
            // lone.
            m_altAlone = k->key() == Qt::Key_Alt && k->modifiers() == Qt::AltModifier;
        } else if (e->type() == QEvent::KeyRelease) {
            const auto *k = static_cast<QKeyEvent *>(e);
            // The menu opens only on a real release, while the window is active, with no menu
            // already open; the QPointers are null once the window or bar has gone.
            if (k->key() == Qt::Key_Alt && m_altAlone && !k->isAutoRepeat() && m_window && m_bar &&
                m_window->isActiveWindow() && !m_bar->activeAction()) {
                m_altAlone = false;
                openFirstMenu(m_bar);
            } else if (k->key() != Qt::Key_Alt) {
                m_altAlone = false;
            }
        } else if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::FocusOut) {
            // A click or a loss of focus between the press and the release cancels the lone Alt.
            m_altAlone = false;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QMenuBar> m_bar;
    bool m_altAlone = false;
};

} // namespace

QString menuCaption(const char *caption, char key)
{
    return QString::fromUtf8(caption) + QStringLiteral("(&") + QLatin1Char(key) + QLatin1Char(')');
}

void openMenuBarFromKeyboard(QWidget *window, QMenuBar *bar)
{
    if (!window || !bar)
        return;
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    // With this context the key works only while this window is active.
    f10->setContext(Qt::WindowShortcut);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] { openFirstMenu(bar); });
    // The key events go to whichever child has the focus: watched for the
    // whole application, kept to this window's widgets.
    qApp->installEventFilter(new LoneAltFilter(window, bar));
}

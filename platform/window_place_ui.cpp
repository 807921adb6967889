#include "platform/window_place_ui.h"

#include "platform/window_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

QRect freeArea(const QWidget *w)
{
    const QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

QMargins frameMargins(const QWidget *w)
{
    const QRect inner = w->geometry();
    const QRect frame = w->frameGeometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                    frame.right() - inner.right(), frame.bottom() - inner.bottom());
}

bool fixedSize(const QWidget *w)
{
    return w->minimumSize() == w->maximumSize();
}

void apply(QWidget *w, const QRect &wanted)
{
    const QMargins m = frameMargins(w);
    QRect want = wanted;
    if (fixedSize(w))
        want.setSize(w->size().grownBy(m));
    const QRect frame = frameInsideScreen(want, freeArea(w));
    if (!fixedSize(w))
        w->resize(frame.size().shrunkBy(m));
    w->move(frame.topLeft());
}

// Places the window again once its frame is known (after it is shown, the
// window system reports the frame with a move or resize).
class FrameKeeper : public QObject
{
public:
    explicit FrameKeeper(QWidget *w) : QObject(w), m_window(w)
    {
        setObjectName(QLatin1String(kName));
        w->installEventFilter(this);
    }
    static constexpr const char *kName = "zelFrameKeeper";
    QRect wanted;
    bool fromPlace = false; // wanted is the placed frame, else the current one

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if (t == QEvent::Show)
            m_framePolls = 0;
        if ((t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize) && !m_pending)
            check(0);
        return false;
    }

private:
    // A decorated window whose frame the window system has not told yet is
    // looked at again for a while: a window manager frames a new window
    // without moving it, so no event says when. A busy desktop (a class's
    // PCs starting at once) can take seconds to frame it.
    static constexpr int kFramePolls = 100;
    static constexpr int kFramePollMs = 100;

    void check(int delayMs)
    {
        m_pending = true;
        QTimer::singleShot(delayMs, this, [this] {
            m_pending = false;
            if (!m_window || !m_window->isVisible())
                return;
            const bool frameless = m_window->windowFlags().testFlag(Qt::FramelessWindowHint);
            if (frameMargins(m_window).isNull() && !frameless && m_framePolls < kFramePolls) {
                ++m_framePolls;
                check(kFramePollMs);
            }
            const QRect want = fromPlace ? wanted : m_window->frameGeometry();
            // the placed frame is kept until the window system has told
            // the frame's size; later moves by the pupil stay, on screen
            if (!frameMargins(m_window).isNull() ||
                m_window->windowFlags().testFlag(Qt::FramelessWindowHint))
                fromPlace = false;
            const QRect fit = frameInsideScreen(
                    fixedSize(m_window) ? QRect(want.topLeft(), m_window->frameGeometry().size())
                                        : want,
                    freeArea(m_window));
            if (m_window->frameGeometry() != fit)
                apply(m_window, want);
        });
    }

    QPointer<QWidget> m_window;
    bool m_pending = false;
    int m_framePolls = 0;
};

FrameKeeper *keeperOf(QWidget *w)
{
    // only FrameKeeper objects carry its name
    QObject *k =
            w->findChild<QObject *>(QLatin1String(FrameKeeper::kName), Qt::FindDirectChildrenOnly);
    return k ? static_cast<FrameKeeper *>(k) : new FrameKeeper(w);
}

} // namespace

void placeFrame(QWidget *window, const QRect &frame)
{
    window->winId(); // the window system's frame is known from here on, where it can be
    FrameKeeper *k = keeperOf(window);
    k->wanted = frame;
    k->fromPlace = true;
    apply(window, frame);
}

void keepFrameOnScreen(QWidget *window)
{
    FrameKeeper *k = keeperOf(window);
    k->fromPlace = false;
}

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    window->move(avail.center() - QPoint(window->width() / 2, window->height() / 2));
}

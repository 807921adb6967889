/*
 * Runs a callback once a window has painted for the first time and prints that moment on standard
 * output. A watcher object filters the window's events. On the first Paint event it unhooks itself
 * and queues the print and the callback through a zero-delay timer. The watcher's QObject parent
 * is the window, so it is freed with the window even if no paint ever comes.
 */
#include "shell/ui/first_paint.h"

#include <QEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget *window, const char *what, std::function<void()> then)
        : QObject(window), m_what(what), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Removing the filter at once means later paints of the window cost nothing; m_seen
            // still guards the queued work against running twice.
            watched->removeEventFilter(this);
            // queued: runs after this paint has been handled
            QTimer::singleShot(0, this, [this] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("startup probe: %s painted %.3f\n", m_what,
                            std::chrono::duration<double, std::milli>(now).count());
                std::fflush(stdout);
                if (m_then)
                    m_then();
            });
        }
        // Returning false lets the window paint as usual: the filter only watches and never
        // swallows the event.
        return false;
    }

private:
    const char *m_what;
    std::function<void()> m_then;
    bool m_seen = false;
};

} // namespace

void afterFirstPaint(QWidget *window, const char *what, std::function<void()> then)
{
    new FirstPaintWatch(window, what, std::move(then));
}

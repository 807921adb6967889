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
        : QObject(window), what_(what), then_(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            watched->removeEventFilter(this);
            // queued: runs after this paint has been handled
            QTimer::singleShot(0, this, [this] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("startup probe: %s painted %.3f\n", what_,
                            std::chrono::duration<double, std::milli>(now).count());
                std::fflush(stdout);
                if (then_)
                    then_();
            });
        }
        return false;
    }

private:
    const char *what_;
    std::function<void()> then_;
    bool seen_ = false;
};

} // namespace

void afterFirstPaint(QWidget *window, const char *what, std::function<void()> then)
{
    new FirstPaintWatch(window, what, std::move(then));
}

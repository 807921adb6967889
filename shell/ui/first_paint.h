#pragma once
// Start-up timing (ZEL_STARTUP_PROBE, docs/startup.md): runs `then` once a
// window has painted for the first time (after its paint event has been
// handled, so its pixels are there), and prints the moment on standard
// output as "startup probe: <what> painted <ms>", the steady clock's
// milliseconds, for the benchmark that started the program to compare with
// its own start.
#include <QWidget>

#include <functional>

void afterFirstPaint(QWidget *window, const char *what, std::function<void()> then);

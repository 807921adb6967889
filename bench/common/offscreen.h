#pragma once
// Benchmarks that make windows or paint run on Qt's offscreen platform,
// unless QT_QPA_PLATFORM names another (a real display to measure on).
// Called first in main, before the Qt application is made.
#include <QtGlobal>

inline void preferOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

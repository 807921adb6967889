#pragma once
// Everything a running program owns: the session state, the real platform
// services, its name and title. Created once by the program's entry point
// (on the heap: the session is large) and handed to every window by reference.
#include "platform/busy_pointer_ui.h"
#include "platform/messagebox_ui.h"
#include "platform/run_folder.h"
#include "platform/single_instance.h"
#include "platform/volumes.h"
#include "core/session.h"

#include <QCursor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

struct GradingState;

struct AppContext
{
    AppContext(const QString &name, const QString &title)
        : programName(name), programTitle(title), messages(title)
    { }
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    QString programName;  // "drillbook" / "guidebook"
    QString programTitle; // "ドリルブック" / "ガイドブック": message-box caption

    Session session;
    SystemVolumeSource volumes;
    QtMessageBoxes messages;
    OverrideBusyPointer busy;
    Platform platform{messages, volumes, busy};
    SingleInstance instance;
    // This run's working folders under the data root, locked for its life
    // (released last, after the windows and their writes are gone).
    RunFolder runFolder;

    QCursor handPointer{Qt::PointingHandCursor}; // "H_point.cur", loaded at start
    // drillbook's answer counters and page statuses, created at start-up
    // (step "tables") by the grading side; null in guidebook.
    std::shared_ptr<GradingState> grading;

    // drillbook's splash window until the problem page's first fill closes it.
    QPointer<QWidget> splash;
    QPointer<QWidget> mainWindow;

    // Unloads the splash window (its timer goes with it).
    void closeSplash()
    {
        if (splash) {
            splash->close();
            splash->deleteLater();
        }
        splash = nullptr;
    }
};

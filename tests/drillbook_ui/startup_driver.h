#pragma once
#include <QString>
#include <functional>

struct Session;
struct Platform;

// runStartup for drillbook with `number` typed into the user-number dialog.
bool startDrillbookAs(Session &session, Platform &platform, const QString &number,
                      const std::function<void()> &resetAnswerNumbers);

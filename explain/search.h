#pragma once
// Title search of the index: the lights and the selection of the search
// window as plain state; the window shows it each time events may run.
#include <QString>
#include <QStringList>
#include <functional>

extern const char *const kCaptionStart;    // "検索（開始）"
extern const char *const kCaptionContinue; // "検索（続行）"
extern const char *const kCaptionEnd;      // "検索（終了）"

struct SearchLights
{
    bool hit = false;         // "ヒット"
    bool none = false;        // "　なし　（終了）"
    bool end = false;         // "検索終了"
    bool continueLit = false; // start/continue button
    QString continueCaption = QString::fromUtf8(kCaptionStart);
    int selected = -1;     // selected list item
    bool listGrey = false; // list background grey while searching
};

// `letEventsRun` shows the state and lets pending events run; `busy` switches
// the hourglass pointer on and off.
struct SearchHooks
{
    std::function<void()> letEventsRun;
    std::function<void(bool)> busy;
};

// Search from the first item (exact, case-sensitive substring).
void searchFromStart(const QStringList &items, const QString &searchText, int listMax,
                     SearchLights &s, const SearchHooks &hooks);
// Search after the selected item.
void searchAfterSelection(const QStringList &items, const QString &searchText, int listMax,
                          SearchLights &s, const SearchHooks &hooks);

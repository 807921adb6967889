/*
 * Walks the index titles one item at a time, updating SearchLights and calling the letEventsRun
 * hook after each change so the window can show the progress. Both entry points clamp listMax,
 * switch busy and grey on, hand a start index to searchRange and undo both at the end.
 * searchAfterSelection resumes from the item a previous search left selected in the lights.
 */
#include "explain/search.h"

const char *const kCaptionStart = "検索（開始）";
const char *const kCaptionContinue = "検索（続行）";
const char *const kCaptionEnd = "検索（終了）";

static void letRun(const SearchHooks &h)
{
    if (h.letEventsRun)
        h.letEventsRun();
}

static void setBusy(const SearchHooks &h, bool on)
{
    if (h.busy)
        h.busy(on);
}

static void showEndOfList(SearchLights &s)
{
    s.end = true;
    s.none = true;
    s.hit = false;
    s.continueCaption = QString::fromUtf8(kCaptionEnd);
}

// Steps of one search over items first .. listMax - 1. Answers on a hit.
static void searchRange(const QStringList &items, const QString &text, int first, int listMax,
                        bool unlightCommand2AtEnd, SearchLights &s, const SearchHooks &hooks)
{
    // Reaching the last item leaves the end-of-list lights on with that item selected, and a hit
    // there keeps end lit: with items a, b, c and text "c", end, hit and selected 2 all stand.
    const int last = listMax - 1;
    for (int i = first; i <= last; ++i) {
        const bool hit = i < items.size() && items.at(i).contains(text, Qt::CaseSensitive);
        if (i != last) {
            s.end = false;
            s.hit = false;
            s.none = false;
        } else {
            showEndOfList(s);
            if (unlightCommand2AtEnd)
                s.continueLit = false;
            s.selected = i;
            s.listGrey = false;
        }
        letRun(hooks);
        if (hit) {
            s.hit = true;
            s.none = false;
            s.selected = i;
            letRun(hooks);
            return;
        }
        if (i != last) {
            s.hit = false;
            s.none = false;
            letRun(hooks);
        }
    }
}

void searchFromStart(const QStringList &items, const QString &searchText, int listMax,
                     SearchLights &s, const SearchHooks &hooks)
{
    listMax = qBound(0, listMax, int(items.size()));
    setBusy(hooks, true);
    s.listGrey = true;
    if (listMax == 0) {
        // Nothing to look at: the lights say the list is finished.
        showEndOfList(s);
    }
    searchRange(items, searchText, 0, listMax, false, s, hooks);
    setBusy(hooks, false);
    s.listGrey = false;
    letRun(hooks);
}

void searchAfterSelection(const QStringList &items, const QString &searchText, int listMax,
                          SearchLights &s, const SearchHooks &hooks)
{
    listMax = qBound(0, listMax, int(items.size()));
    const int a = s.selected;
    setBusy(hooks, true);
    s.listGrey = true;
    // Resumes one past the selection, or at 0 when nothing is selected (-1). A selection at or
    // past the last item, or an empty list, goes straight to the end lights.
    if (a < listMax - 1) {
        searchRange(items, searchText, qMax(a, -1) + 1, listMax, true, s, hooks);
    } else {
        showEndOfList(s);
        s.continueLit = false;
    }
    setBusy(hooks, false);
    s.listGrey = false;
    letRun(hooks);
}

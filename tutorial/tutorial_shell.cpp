/*
 * Keeps the tutorial window's layout as plain data: page-button colours, the main, letter and
 * symbol bars with visibility, top, height and checked state, the shown page and whether the
 * editor is active. Pages 1–3 hide the letter and symbol bars and deactivate the editor, while
 * showPracticeBars shows them for page 4. toggleBar finishes with graphPos, which restacks the
 * visible bars from the top. Also decides whether the low-screen supplement is pending from a
 * marker file, and locates the drillbook lock file used for temp-file cleanup and the running
 * check.
 */
#include "tutorial/tutorial_shell.h"

#include "platform/files.h"
#include "platform/textfile.h"
#include "core/session.h"
#include "shell/shutdown/shutdown.h"

#include <QDir>
#include <QStandardPaths>

TutorialShellState initialShellState()
{
    TutorialShellState s;
    s.buttonColour.fill(kRestColour);
    s.buttonColour[BtnIntro] = kLitColour;
    s.bars[BarMain] = {true, 0, 555, true};
    s.bars[BarLetters] = {false, 555, 510, true};
    s.bars[BarSymbols] = {false, 1065, 960, true};
    s.shownPage = 1;
    s.editorActive = true;
    return s;
}

QString tutorialPageTitle(int page)
{
    // For example, page 3 gives kTutorialTitle, three spaces, then "3".
    return QString::fromUtf8(kTutorialTitle) + QStringLiteral("   ") + QString::number(page);
}

static void lightPageButton(TutorialShellState &s, int page)
{
    for (int b = BtnIntro; b <= BtnPractice; ++b)
        s.buttonColour[b] = (b == page - 1) ? kLitColour : kRestColour;
}

void showTutorialPage(TutorialShellState &s, int page)
{
    // Only pages 1..3 are accepted here; the practice page goes through showPracticeBars.
    if (page < 1 || page > 3)
        return;
    s.bars[BarLetters].visible = false;
    s.bars[BarSymbols].visible = false;
    lightPageButton(s, page);
    s.buttonColour[BtnSearch] = kRestColour;
    s.editorActive = false;
    s.shownPage = page;
}

void jumpToPage(TutorialShellState &s, int page)
{
    if (page < 1 || page > 3)
        return;
    lightPageButton(s, page);
    s.shownPage = page;
}

void showPracticeBars(TutorialShellState &s)
{
    s.bars[BarMain].top = 0;
    s.bars[BarSymbols].visible = true;
    s.bars[BarLetters].visible = true;
    // The letter bar goes right under the main bar with no gap, unlike graphPos, which adds
    // kBarGap.
    s.bars[BarLetters].top = s.bars[BarMain].height;
    // Only the letter bar is moved. Bars along the top edge never overlap,
    // so a symbol bar that the moved letter bar would cover goes below it.
    BarState &letters = s.bars[BarLetters];
    BarState &symbols = s.bars[BarSymbols];
    // This is an overlap test on the spans top..top+height. For example, with the main bar 555
    // high, letters span 555..1065. A symbol bar at 1065 stays put, while one at 600 moves to
    // 1065.
    if (symbols.top < letters.top + letters.height && symbols.top + symbols.height > letters.top)
        symbols.top = letters.top + letters.height;
    lightPageButton(s, 4);
    s.buttonColour[BtnSearch] = kRestColour;
    s.editorActive = true;
    s.shownPage = 4;
}

void markSearch(TutorialShellState &s)
{
    for (int b = BtnIntro; b <= BtnPractice; ++b)
        s.buttonColour[b] = kRestColour;
    s.buttonColour[BtnSearch] = kLitColour;
}

void toggleBar(TutorialShellState &s, TutorialBar bar)
{
    BarState &b = s.bars[bar];
    b.checked = !b.checked;
    if (bar == BarMain) {
        if (b.checked)
            b.top = 0;
        b.visible = b.checked;
    } else if (bar == BarLetters) {
        if (b.checked)
            b.top = s.bars[BarMain].visible ? s.bars[BarMain].height : 0;
        b.visible = b.checked;
    } else {
        b.visible = b.checked;
    }
    // graphPos then restacks, so the tops set above are overwritten for whichever bars are
    // visible.
    graphPos(s);
}

void graphPos(TutorialShellState &s)
{
    BarState &m = s.bars[BarMain];
    BarState &l = s.bars[BarLetters];
    BarState &y = s.bars[BarSymbols];
    // The stacking order is always main, letters, symbols, with kBarGap between visible bars.
    // Hidden bars keep their old top.
    if (m.visible) {
        m.top = 0;
        if (l.visible) {
            l.top = m.top + m.height + kBarGap;
            if (y.visible)
                y.top = l.top + l.height + kBarGap;
        } else if (y.visible) {
            y.top = m.top + m.height + kBarGap;
        }
    } else if (l.visible) {
        l.top = 0;
        if (y.visible)
            y.top = l.top + l.height + kBarGap;
    } else if (y.visible) {
        y.top = 0;
    }
}

int barsBottom(const TutorialShellState &s)
{
    // Stays 0 when no bar is visible.
    int bottom = 0;
    for (const BarState &b : s.bars)
        if (b.visible)
            bottom = qMax(bottom, b.top + b.height);
    return bottom;
}

int lowScreenTestHeightTwips(int screenHeightPx, int availableHeightPx)
{
    Q_UNUSED(availableHeightPx); // panels and docks do not make a screen low
    // Converts at 15 twips per pixel; for example, 768 px gives 11520 twips.
    return screenHeightPx * 15;
}

bool supplementPending(int screenHeightTwips, const QString &dataRoot)
{
    // Tall screens are never pending. An empty dataRoot counts as pending because the marker
    // cannot be looked for there.
    if (screenHeightTwips >= kLowScreenTwips)
        return false;
    if (dataRoot.isEmpty())
        return true;
    return findEntry(dataRoot, QString::fromUtf8(kSupplementMarker)).isEmpty();
}

bool writeSupplementMarker(const QString &dataRoot)
{
    if (dataRoot.isEmpty())
        return false;
    PrintWriter w;
    // The marker holds "Yes" and a line end; supplementPending only checks that the marker exists.
    w.text(QStringLiteral("Yes")).newline();
    return writeFileAtomic(entryForWrite(dataRoot, QString::fromUtf8(kSupplementMarker)),
                           w.bytes());
}

QString drillbookLockFile(const QString &lockFolder)
{
    QString dir = lockFolder;
    // The caller's folder comes first, then the runtime folder, then the temp folder, so a path is
    // always produced.
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/drillbook.lock");
}

int removeTutorialTempFiles(const SessionPaths &paths, const QString &lockFolder)
{
    return removeUnchangedWorkingCopies(paths, drillbookLockFile(lockFolder));
}

bool drillbookRunning(const QString &lockFolder)
{
    return lockHeldByLiveProcess(drillbookLockFile(lockFolder));
}

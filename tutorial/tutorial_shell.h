#pragma once
// State of the tutorial's main window that decides something: which page is
// shown, the colours of the six main buttons, the three button bars and
// their stacking, the supplementary explanation of page 1, and what the exit
// removes. The window shows this state; nothing here draws.
#include <QString>
#include <array>

// Colours as &HBBGGRR values.
constexpr quint32 kLitColour = 0xC0FFFF;
constexpr quint32 kRestColour = 0xC0C0C0;
constexpr quint32 kPressedColour = 0x80C0FF;

enum TutorialButton {
    BtnIntro,
    BtnReading,
    BtnAnswering,
    BtnPractice,
    BtnSearch,
    BtnExit,
    kTutorialButtons
};
enum TutorialBar { BarMain, BarLetters, BarSymbols, kTutorialBars };

constexpr int kBarGap = 60; // twips between stacked bars

struct BarState
{
    bool visible = true;
    int top = 0;
    int height = 0;
    bool checked = true; // its item under "表示"
};

struct TutorialShellState
{
    int shownPage = 1; // 1..4
    std::array<quint32, kTutorialButtons> buttonColour{};
    std::array<BarState, kTutorialBars> bars{};
    bool editorActive = false;
};

inline const char *kTutorialExitQuestion = "「使用法」を終了してもよろしいですか？";
inline const char *kTutorialCaption = "ベクス１ノド 使用法";
inline const char *kTutorialTitle = "ガイドブック";

TutorialShellState initialShellState();
QString tutorialPageTitle(int page); // "ガイドブック   4"

// Pages 1 to 3: keypad bars hidden, the page's button lit, editor idle.
void showTutorialPage(TutorialShellState &s, int page);
// Page jumps from page 1's hot spots: only the page and the page buttons.
void jumpToPage(TutorialShellState &s, int page);
// Bars and colours of the practice start (the page itself is the practice's).
void showPracticeBars(TutorialShellState &s);
// "検索": the search button lit, the four page buttons at rest.
void markSearch(TutorialShellState &s);
void toggleBar(TutorialShellState &s, TutorialBar bar);
void graphPos(TutorialShellState &s);
// Lowest edge of the visible bars (where the pages begin), twips.
int barsBottom(const TutorialShellState &s);

// Supplementary explanation of page 1 on a low screen.
constexpr int kLowScreenTwips = 11700;
inline const char *kSupplementTitle = "説明補１.rtf";
inline const char *kSupplementMarker = "setumei.dat";
// The height the low-screen test compares, in twips: the whole screen's, not
// what panels and docks leave free (both given in pixels).
int lowScreenTestHeightTwips(int screenHeightPx, int availableHeightPx);
// True when the supplementary explanation is still to be shown.
bool supplementPending(int screenHeightTwips, const QString &dataRoot);
// Writes the marker file (one line "Yes"); false when it cannot be written.
bool writeSupplementMarker(const QString &dataRoot);

// Exit clean-up of the shared working folder TempDir: removes the "*.dat"
// status copies that hold no unsaved change of drillbook, and nothing at all
// while drillbook runs. `lockFolder` is where the programs keep their
// single-instance locks ("" = the user's runtime folder). Returns the number
// of files removed.
struct SessionPaths;
int removeTutorialTempFiles(const SessionPaths &paths, const QString &lockFolder = QString());
QString drillbookLockFile(const QString &lockFolder = QString());

// True while drillbook runs (its single-instance lock in `lockFolder` is
// held by a live process): its working files are live then, and guidebook's
// start leaves the shared working folders alone. guidebook itself writes
// nothing into them (its practice records go into the pupil's own folder).
bool drillbookRunning(const QString &lockFolder = QString());

#pragma once
// Finding an explanation document and deciding whether to show it.
#include "explain/explanation_table.h"
#include "platform/twips.h"

#include <QString>

struct Session;
struct ExplanationTable;
class MessageBoxes;

// Texts shown to the pupil.
extern const char *const kNoExplanationNotice; // not-available notice
extern const char *const kRepeatQuestion;      // same title as last time

// Full path of the document for `title`: the program's "Zelfile" folder
// first, then the content root's "ZELFILE" folder (names compared without
// regard to case). Shows the not-available notice and answers "" when the
// title has no row or the file is in neither folder. File names from the
// table never reach outside those folders.
QString ResolveExplanationPath(const Session &session, const QString &title,
                               MessageBoxes &messages);

// Step 1 of OpenExplanation: true when the request should go on. Asks the
// repeat question when `requested` equals `lastShown` and `askOnRepeat`.
bool confirmExplanationRequest(const QString &requested, const QString &lastShown, bool askOnRepeat,
                               MessageBoxes &messages);

// Window placement in twips.
struct TwipsRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
TwipsRect explanationWindowPlacement(int screenWidthTwips, int screenHeightTwips);
TwipsRect termWindowPlacement(int screenWidthTwips, int screenHeightTwips);
// Left edge that keeps a window of this width inside the screen.
int keepInsideScreenLeft(int left, int width, int screenWidthTwips);

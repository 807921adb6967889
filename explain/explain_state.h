#pragma once
// Process-wide state of the explanation windows, owned by Explanations.
#include <QString>
#include <QtGlobal>

struct ExplainState
{
    QString requestedTitle;       // RequestedTitle
    QString lastShownTitle;       // LastShownTitle: survives closing the window
    bool loadingDocument = false; // LoadingDocument
    qint64 referenceColour = 0;   // ReferenceColour: swatch colour as last read
    int termWindowCount = 0;      // TermWindowCount: stacked since the stack began
};

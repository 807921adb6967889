/*
 * Finds explanation documents, asks whether to show a repeated one, and computes window
 * placements. ResolveExplanationPath takes the file name from the session's table, then tries the
 * program's Zelfile folder and the content root's ZELFILE folder through documentIn. The notice
 * appears when both fail.
 */
#include "explain/explanation_path.h"

#include "platform/files.h"
#include "platform/messagebox.h"
#include "core/session.h"

const char *const kNoExplanationNotice = "この項目の説明資料はありません。";
const char *const kRepeatQuestion = "今、この前に表示した説明と同じものです。再度表示しますか？";

static QString documentIn(const QString &base, const QString &folder, const QString &fileName)
{
    // An empty base folder yields no path rather than a search from the current folder.
    if (base.isEmpty())
        return QString();
    const QString dir = findEntry(base, folder);
    if (dir.isEmpty() || !folderExists(dir))
        return QString();
    // findEntry takes a single name only: "../x" or "a/b" find nothing.
    const QString path = findEntry(dir, fileName);
    return !path.isEmpty() && fileExists(path) ? path : QString();
}

QString ResolveExplanationPath(const Session &session, const QString &title, MessageBoxes &messages)
{
    const QString fileName = explanationFileName(session.explanations, title);
    QString path;
    if (!fileName.isEmpty()) {
        path = documentIn(session.paths.programDir, QStringLiteral("Zelfile"), fileName);
        if (path.isEmpty())
            path = documentIn(session.paths.contentRoot, QStringLiteral("ZELFILE"), fileName);
    }
    if (path.isEmpty())
        messages.ask(QString::fromUtf8(kNoExplanationNotice), MsgButtons::Ok, MsgIcon::Information);
    return path;
}

bool confirmExplanationRequest(const QString &requested, const QString &lastShown, bool askOnRepeat,
                               MessageBoxes &messages)
{
    // When repeats are not asked about, or the title differs, the request goes on without a box.
    if (!askOnRepeat || requested != lastShown)
        return true;
    return messages.ask(QString::fromUtf8(kRepeatQuestion), MsgButtons::YesNo, MsgIcon::None) ==
           MsgResult::Yes;
}

TwipsRect explanationWindowPlacement(int screenWidthTwips, int screenHeightTwips)
{
    // Example: a 15360-twip-wide screen gives left 6260, leaving 100 twips right of the 9000-twip
    // window.
    return {screenWidthTwips - 9100, 200, 9000, screenHeightTwips - 600};
}

TwipsRect termWindowPlacement(int /*screenWidthTwips*/, int screenHeightTwips)
{
    return {50, 400, 9000, screenHeightTwips - 1000};
}

int keepInsideScreenLeft(int left, int width, int screenWidthTwips)
{
    // Example: left 8000, width 9000 and screen 15360 give 6360; the result is not kept above 0.
    return left + width > screenWidthTwips ? screenWidthTwips - width : left;
}

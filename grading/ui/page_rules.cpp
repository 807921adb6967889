/*
 * Pure helpers for the page's hot spot file names, box tool tips, title text and width in twips.
 */
#include "grading/ui/page_rules.h"

QString hotSpotTitle(int page, int hotSpot)
{
    // Hot spots count from 0 but the name counts from 1: page 3, hot spot 0 gives "F361_3_1.rtf".
    return QStringLiteral("F361_%1_%2.rtf").arg(page).arg(hotSpot + 1);
}

QString boxToolTip(int box, int currentBox)
{
    if (box == currentBox)
        return QString();
    return QStringLiteral("この問題を選ぶなら、ここをクリックしてください。");
}

QString pageTitleText(int page)
{
    return QStringLiteral("ドリルブック   %1").arg(page);
}

int pageWidthTwips(int twipsPerPixelX)
{
    return 640 * twipsPerPixelX - 410;
}

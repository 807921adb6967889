/*
 * Stateless rules for the problem page's screen: the tool-tip text, window title and page width in
 * twips, and where a note beside an answer box goes. Each result comes from the arguments alone.
 */
#include "grading/page_rules.h"

#include <algorithm>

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
    // For example, 15 twips per pixel gives 640 * 15 - 410 = 9190.
    return 640 * twipsPerPixelX - 410;
}

QRect notePlace(const QRect &box, const QSize &size, const QRect &page,
                const QList<QRect> &keepClear)
{
    constexpr int kGap = 4;
    const QRect candidates[] = {
            QRect(QPoint(box.right() + 1 + kGap, box.top()), size),
            QRect(QPoint(box.left(), box.bottom() + 1 + kGap), size),
            QRect(QPoint(box.left(), box.top() - kGap - size.height()), size),
            QRect(QPoint(box.left() - kGap - size.width(), box.top()), size),
    };
    for (const QRect &r : candidates) {
        // A candidate is taken only when it lies wholly inside the page and meets no keep-clear
        // rectangle. The array order sets the preference.
        if (!page.contains(r))
            continue;
        if (std::none_of(keepClear.begin(), keepClear.end(),
                         [&](const QRect &k) { return k.intersects(r); }))
            return r;
    }
    QRect below = candidates[1];
    // std::max keeps the upper clamp bound at least the page's left or top edge. So a note larger
    // than the page starts at that edge instead of breaking std::clamp.
    below.moveLeft(std::clamp(below.left(), page.left(),
                              std::max(page.left(), page.right() + 1 - size.width())));
    below.moveTop(std::clamp(below.top(), page.top(),
                             std::max(page.top(), page.bottom() + 1 - size.height())));
    return below;
}

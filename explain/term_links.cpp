/*
 * Decides whether the pointer is over a link and which term a click picks. It works from rendered
 * pixel values or from per-character colours, both packed as 0x00BBGGRR, with -1 meaning no
 * colour. scanTerm and findLinkRun compare against kLinkColour, while probeLinkPixels compares
 * against a reference the caller gives.
 */
#include "explain/term_links.h"

#include <algorithm>

bool pixelMatchesReference(qint64 pixel, qint64 reference)
{
    // The tolerance applies to the whole packed value. For the reference 0x000080, red may drift
    // from 0x78 to 0x88, but any change to green (256 per step) fails, and -1 never matches.
    return pixel >= 0 && reference - 8 <= pixel && pixel <= reference + 8;
}

bool probeLinkPixels(const std::function<qint64(int, int)> &pixelAt, int mx, int my,
                     qint64 reference)
{
    bool horizontal = false;
    for (int dx = -20; dx <= 20 && !horizontal; ++dx)
        horizontal = pixelMatchesReference(pixelAt(mx + dx, my), reference);
    bool vertical = false;
    for (int dy = 0; dy <= 20 && !vertical; ++dy)
        vertical = pixelMatchesReference(pixelAt(mx, my + dy), reference);
    return horizontal && vertical;
}

QChar TextWindow::charAt(int pos) const
{
    // Widened to 64 bits so that pos - offset cannot overflow int.
    const qint64 i = qint64(pos) - offset;
    return i >= 0 && i < text.size() ? text.at(i) : QChar();
}

qint64 TextWindow::colourAt(int pos) const
{
    const qint64 i = qint64(pos) - offset;
    return i >= 0 && i < colours.size() ? colours.at(i) : -1;
}

qint64 selectionColour(const std::function<qint64(int)> &colourAt, int start, int end)
{
    if (start == end)
        return colourAt(start > 0 ? start - 1 : 0);
    const qint64 first = colourAt(start);
    for (int p = start + 1; p < end; ++p)
        if (colourAt(p) != first)
            return -1;
    return first;
}

static bool isTermSpace(QChar c)
{
    return c == QChar(0x20) || c == QChar(0x3000);
}

TermScan scanTerm(const TextWindow &w, int selStart, bool explanationWindow)
{
    auto isLink = [&](int pos) { return w.colourAt(pos) == kLinkColour; };

    // Left scan: back to the first character of the term, never below 1.
    int s = selStart;
    // Example: with link characters at 5..9 and the caret at 8, s moves to 7, 6, then 5 and stops
    // because 4 is not link. The right scan then counts 5..9, giving length 5.
    for (int step = 0; step < kMaxTermScan; ++step) {
        if (s < 2)
            break;
        --s;
        if (isTermSpace(w.charAt(s))) {
            ++s;
            break;
        }
        if (!isLink(s - 1))
            break;
    }

    // Right scan: up to 20 characters; a run of 20 link characters gives no
    // term. The explanation window does not stop at a first character that
    // is not link-coloured.
    int length = 0;
    for (int j = 1; j <= kMaxTermScan; ++j) {
        if (!isLink(s + j - 1)) {
            if (j == 1 && explanationWindow)
                continue;
            length = j - 1;
            break;
        }
    }

    TermScan r;
    r.start = s;
    r.length = length;
    for (int i = 0; i < length; ++i)
        r.term.append(w.charAt(s + i));
    return r;
}

LinkRun findLinkRun(const std::function<qint64(int)> &colourAt, int size, int from, bool forward)
{
    // Example: with links at 2..4 and 8..9 and size 12, forward from 3 skips the run already under
    // way and answers {8, 10}. Backward from 9 answers {8, 10}, and backward from 8 answers {2,
    // 5}.
    from = std::clamp(from, 0, std::max(0, size));
    auto isLink = [&](int pos) { return pos >= 0 && pos < size && colourAt(pos) == kLinkColour; };
    auto runStart = [&](int pos) { return isLink(pos) && !isLink(pos - 1); };
    int start = -1;
    if (forward) {
        for (int p = from; p < size && start < 0; ++p)
            if (runStart(p))
                start = p;
    } else {
        for (int p = from - 1; p >= 0 && start < 0; --p)
            if (runStart(p))
                start = p;
    }
    if (start < 0)
        return {};
    int end = start + 1;
    while (end < size && isLink(end))
        ++end;
    return {start, end};
}

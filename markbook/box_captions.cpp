#include "markbook/box_captions.h"

#include <array>

namespace {

struct PageCaptions
{
    int page;
    std::array<const char16_t *, 8> boxes;
};

// (1): the proof of the theorem, boxes after a² =, b² = and a²+b² =;
// (2): x in the figures ① to ⑤.
constexpr PageCaptions kCaptions[] = {
        {1,
         {u"(1) a²＝", u"(1) b²＝", u"(1) a²＋b²＝", u"(2) ①", u"(2) ②", u"(2) ③", u"(2) ④",
          u"(2) ⑤"}},
};

} // namespace

QString boxCaption(int page, int box)
{
    for (const PageCaptions &p : kCaptions)
        if (p.page == page && box >= 0 && box < int(p.boxes.size()) && p.boxes[size_t(box)])
            return QString::fromUtf16(p.boxes[size_t(box)]);
    return QStringLiteral("問 %1").arg(box + 1);
}

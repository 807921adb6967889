#include "markbook/box_captions.h"

QString boxCaption(const QStringList &captions, int box)
{
    const QString caption = box >= 0 ? captions.value(box) : QString();
    return caption.isEmpty() ? QStringLiteral("問 %1").arg(box + 1) : caption;
}

// libFuzzer target for the RTF reader: any byte sequence must give "not RTF"
// or a bounded best reading, without a crash, a hang or undefined behaviour.
#include "explain/rtf/rtf_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
            QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    RtfLimits limits;
    limits.maxDepth = 64; // small bounds reach the overflow paths sooner
    limits.maxFonts = 16;
    limits.maxColours = 16;
    limits.maxPictureBytes = 4096;
    RtfDocument doc;
    if (readRtf(bytes, &doc, limits)) {
        if (doc.fonts.size() > limits.maxFonts || doc.colours.size() > limits.maxColours)
            __builtin_trap();
        QString text; // every run's text is read
        for (const RtfParagraph &p : doc.paragraphs) {
            for (const RtfRun &r : p.runs) {
                if (r.isPicture && (r.picture.data.size() > limits.maxPictureBytes ||
                                    r.picture.widthTwips > limits.maxPictureTwips ||
                                    r.picture.heightTwips > limits.maxPictureTwips))
                    __builtin_trap();
                if (!r.isPicture)
                    text += r.text;
            }
        }
    }
    RtfDocument defaults;
    (void)readRtf(bytes, &defaults);
    return 0;
}

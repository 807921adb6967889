// libFuzzer target for the RTF reader: any byte sequence must give "not RTF"
// or a bounded best reading, without a crash, a hang or undefined behaviour.
#include "explain/rtf/rtf_reader.h"

#include <algorithm>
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
    limits.maxTableColumns = 4;
    limits.maxTableCells = 64;
    RtfDocument doc;
    if (readRtf(bytes, &doc, limits)) {
        if (doc.fonts.size() > limits.maxFonts || doc.colours.size() > limits.maxColours)
            __builtin_trap();
        // tables stay within their bounds, and every cell paragraph is in one
        qsizetype cells = 0;
        for (const RtfTable &t : doc.tables) {
            int columns = 0;
            for (const RtfTableRow &row : t.rows) {
                if (row.cells < 1 || row.cells > limits.maxTableColumns ||
                    row.cellRights.size() > limits.maxTableColumns)
                    __builtin_trap();
                columns = std::max(columns, row.cells);
            }
            cells += t.rows.size() * columns;
        }
        if (cells > limits.maxTableCells)
            __builtin_trap();
        QString text; // every run's text is read
        for (const RtfParagraph &p : doc.paragraphs) {
            const RtfCellPlace &c = p.cell;
            if (c.table >= 0 && (c.table >= doc.tables.size() || c.row < 0 ||
                                 c.row >= doc.tables.at(c.table).rows.size() || c.column < 0 ||
                                 c.column >= doc.tables.at(c.table).rows.at(c.row).cells))
                __builtin_trap();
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

/*
 * Decodes the first image of a cursor file by hand: it checks the directory header, follows the
 * first entry's offset to a 40-byte BITMAPINFOHEADER, and then reads the palette, the bottom-up
 * pixel rows and the AND mask that follow it. Every check that fails returns a null image. Only
 * one bounds check is made, before decoding, and it covers all the reads after it.
 */
#include "platform/cursor_image_ui.h"

#include <QColor>
#include <QList>
#include <QRgb>

namespace {

constexpr qsizetype kDirSize = 6;
constexpr qsizetype kEntrySize = 16;
constexpr qsizetype kInfoHeaderSize = 40; // BITMAPINFOHEADER
constexpr int kMaxSide = 256;

// Builds the value from the highest byte down, so the bytes are read little-endian; the caller
// must first check that at + bytes lies within the data.
quint32 readLe(const QByteArray &d, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | uchar(d.at(at + i));
    return v;
}

// Bytes in one stored row of `width` pixels at `bits` each (rows are padded
// to four bytes).
qsizetype rowBytes(int width, int bits)
{
    // The bits are rounded up to whole 32-bit words; for example, width 10 at 4 bits is 40 bits,
    // (40 + 31) / 32 = 2 words, so 8 bytes.
    return ((qsizetype(width) * bits + 31) / 32) * 4;
}

} // namespace

QImage decodePlainCursorImage(const QByteArray &d)
{
    // Requires reserved word 0, type 2 and at least one image; only the first directory entry is
    // used, and its image offset is at byte 12 of the entry.
    if (d.size() < kDirSize + kEntrySize || readLe(d, 0, 2) != 0 || readLe(d, 2, 2) != 2 ||
        readLe(d, 4, 2) < 1)
        return {};
    const quint32 offset = readLe(d, kDirSize + 12, 4);
    // The offset is compared as unsigned before the subtraction, so the remaining length can never
    // go negative; 40 header bytes must remain.
    if (offset > quint32(d.size()) || d.size() - qsizetype(offset) < kInfoHeaderSize)
        return {};
    const qsizetype h0 = offset;
    const quint32 headerSize = readLe(d, h0, 4);
    const int width = int(qint32(readLe(d, h0 + 4, 4)));
    // The stored height counts the picture and its mask together, so it must be even; 64 means a
    // 32-row picture.
    const int doubleHeight = int(qint32(readLe(d, h0 + 8, 4)));
    const int planes = int(readLe(d, h0 + 12, 2));
    const int bits = int(readLe(d, h0 + 14, 2));
    const quint32 compression = readLe(d, h0 + 16, 4);
    quint32 colours = readLe(d, h0 + 32, 4);
    if (headerSize != kInfoHeaderSize || planes != 1 || compression != 0 || width < 1 ||
        width > kMaxSide || doubleHeight < 2 || doubleHeight % 2 != 0 ||
        doubleHeight / 2 > kMaxSide)
        return {};
    if (bits != 1 && bits != 4 && bits != 8)
        return {};
    const int height = doubleHeight / 2;
    const quint32 most = 1u << bits;
    // A colour count of 0, or one beyond what the bit depth can index, means the full palette: 1
    // << bits, for example 16 at 4 bits.
    if (colours == 0 || colours > most)
        colours = most;
    const qsizetype paletteAt = h0 + kInfoHeaderSize;
    const qsizetype pixelsAt = paletteAt + qsizetype(colours) * 4;
    const qsizetype xorRow = rowBytes(width, bits);
    const qsizetype andRow = rowBytes(width, 1);
    const qsizetype maskAt = pixelsAt + xorRow * height;
    // This one check covers the palette, the pixel rows and the mask, so the loops below read the
    // data without further checks.
    if (maskAt + andRow * height > d.size())
        return {};

    QList<QRgb> palette(qsizetype(colours), 0);
    for (quint32 i = 0; i < colours; ++i) {
        const qsizetype at = paletteAt + qsizetype(i) * 4;
        // Palette entries are stored blue, green, red, then a reserved byte, so the bytes are
        // swapped into qRgb order.
        palette[i] = qRgb(uchar(d.at(at + 2)), uchar(d.at(at + 1)), uchar(d.at(at)));
    }
    const auto *bytes = reinterpret_cast<const uchar *>(d.constData());
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        const int stored = height - 1 - y; // rows are kept bottom up
        const uchar *row = bytes + pixelsAt + xorRow * stored;
        const uchar *mask = bytes + maskAt + andRow * stored;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The mask's first pixel is bit 7 of each byte; a set bit gives a transparent pixel,
            // whatever the colour bits hold.
            if (mask[x / 8] & (0x80 >> (x % 8))) {
                out[x] = 0;
                continue;
            }
            const int perByte = 8 / bits;
            // Pixels fill each byte from the high bits down; for example, at 4 bits with x = 3,
            // perByte is 2 and shift = 8 - 4 * (1 + 1) = 0, which is the low nibble of byte 1.
            const int shift = 8 - bits * (x % perByte + 1);
            const quint32 index = (row[x / perByte] >> shift) & (most - 1);
            // an index beyond the palette is transparent, as the plugin has it
            out[x] = index < colours ? palette[index] : 0;
        }
    }
    return image;
}

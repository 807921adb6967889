#pragma once
// The picture of a Windows cursor file (.cur) whose image is a plain
// device-independent bitmap of 1, 4 or 8 bits per pixel with its AND mask,
// decoded here without Qt's image plugins (loading the plugin is a search
// through the plugin folder and costs more than the decoding).
#include <QByteArray>
#include <QImage>

// The first image of `fileData`, in the pixels Qt's cursor-file plugin
// gives it (ARGB32 premultiplied; where the mask is set, transparent). A
// null image when the file is not such a cursor (PNG images, 24- and 32-bit
// images, compressed bitmaps, sizes beyond 256 pixels, data shorter than
// its header says): the caller then asks the plugin.
QImage decodePlainCursorImage(const QByteArray &fileData);

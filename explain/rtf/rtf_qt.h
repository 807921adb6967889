// Showing RTF documents in Qt's text classes (QtGui).
#pragma once

#include "explain/rtf/rtf_reader.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

// Largest document file loadRtfFile reads.
constexpr qint64 kMaxRtfFileBytes = 64 * 1024 * 1024;

// Replaces the content of *doc with the RTF document in rtf. Answers false and
// leaves *doc unchanged when the bytes are not RTF; otherwise fills *doc with
// the best reading (also of a damaged or cut document) and answers true.
// Colours are kept exact (a term written in RGB 128,0,0 is QColor(128, 0, 0)
// in the character format), pictures (PNG, JPEG) become image resources.
bool loadRtfDocument(const QByteArray &rtf, QTextDocument *doc);

// Reads the file at path (at most kMaxRtfFileBytes) and loads it as above.
// False when the file cannot be read, is too large or is not RTF.
bool loadRtfFile(const QString &path, QTextDocument *doc);

// Fills *doc from an already read document model.
void fillTextDocument(const RtfDocument &model, QTextDocument *doc);

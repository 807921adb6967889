#pragma once
// The text of a read document, for comparisons in tests.
#include "explain/rtf/rtf_reader.h"

// Paragraphs joined by '\n', pictures left out.
inline QString rtfPlainText(const RtfDocument &doc)
{
    QString out;
    for (qsizetype p = 0; p < doc.paragraphs.size(); ++p) {
        if (p > 0)
            out += QLatin1Char('\n');
        for (const RtfRun &r : doc.paragraphs.at(p).runs)
            if (!r.isPicture)
                out += r.text;
    }
    return out;
}

// The run whose text contains probe (nullptr when none).
inline const RtfRun *runWith(const RtfDocument &doc, const QString &probe)
{
    for (const RtfParagraph &p : doc.paragraphs)
        for (const RtfRun &r : p.runs)
            if (!r.isPicture && r.text.contains(probe))
                return &r;
    return nullptr;
}

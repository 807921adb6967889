#pragma once
// The text of a read document, for comparisons in tests: paragraphs joined
// by '\n', pictures left out.
#include "explain/rtf/rtf_reader.h"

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

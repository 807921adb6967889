// Explanation document markup -> RTF (code page 932).
//
// Line based:
//   "= text"      heading (bold, larger, dark blue)
//   "== text"     subheading (bold)
//   "> text"      indented paragraph
//   "-> text"     centred paragraph
//   empty line    paragraph gap
//   other lines   one paragraph each
// Inline:
//   **bold**                 bold
//   [[term]]                 term link: link colour (RGB 128,0,0), underlined
//   {red:text} {blue:text}   coloured text (pure red / pure blue)
//   {sup:text} {sub:text}    superscript / subscript
//   \x                       the character x itself (\* \[ \{ \} \\)
// Spans nest ({red:**a**}); a span must close on its own line.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct AuthoredRtf
{
    QByteArray rtf;     // the document, empty when there are errors
    QStringList errors; // "<line>: message"
    QStringList terms;  // every [[term]] in order of appearance
};

// Longest term a link may hold: a click finds at most this many characters.
constexpr int kMaxTermLength = 19;

AuthoredRtf authorRtf(const QString &source);

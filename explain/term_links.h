#pragma once
// Term links: red text is a link. The pointer test probes rendered pixels;
// the click cuts the term out of the text by character colour.
#include <QList>
#include <QString>
#include <functional>

// Packed colour values 0x00BBGGRR. -1 stands for "no single colour".
constexpr qint64 kLinkColour = 0x000080; // LinkColour: red 128
constexpr int kMaxTermScan = 20;

inline qint64 packColour(int r, int g, int b)
{
    return (qint64(b & 0xff) << 16) | (qint64(g & 0xff) << 8) | qint64(r & 0xff);
}

// A pixel value counts as link colour when within 8 of the reference.
bool pixelMatchesReference(qint64 pixel, qint64 reference);

// Both probes of the link pointer test around the mouse at (mx, my) in
// pixels: horizontal from -20 to +20, vertical downward 0 to 20. `pixelAt`
// answers the packed value or -1 when it cannot be read.
bool probeLinkPixels(const std::function<qint64(int, int)> &pixelAt, int mx, int my,
                     qint64 reference);

// A part of the document: characters and their colours from `offset` on.
// Positions outside it read as character 0 with no colour.
struct TextWindow
{
    int offset = 0;
    QString text;
    QList<qint64> colours; // same length as text
    QChar charAt(int pos) const;
    qint64 colourAt(int pos) const;
};

// Colour of the selection from `start` to `end` (character positions, start
// <= end), read through `colourAt`: when empty, of the character just before
// the caret (at the very start: the first character); else the one colour of
// all selected characters, -1 when they differ.
qint64 selectionColour(const std::function<qint64(int)> &colourAt, int start, int end);

struct TermScan
{
    int start = 0;  // first character of the term; the caret moves here
    int length = 0; // 0: nothing usable found
    QString term;
};

// The left and right scans from the caret `selStart` (selection colour
// already tested to be the link colour by the caller).
TermScan scanTerm(const TextWindow &w, int selStart, bool explanationWindow);

// A run of link-coloured characters [start, end); start -1 when there is none.
struct LinkRun
{
    int start = -1;
    int end = -1;
};

// The keyboard's way through the terms of a text of `size` characters: the
// first link run that starts at or after `from` (forward), or the last one
// that starts before it (backward); one pass over the text at most.
LinkRun findLinkRun(const std::function<qint64(int)> &colourAt, int size, int from, bool forward);

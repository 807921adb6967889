/*
 * Maps RTF font character sets to Windows code pages, classifies lead and trail bytes of
 * double-byte pages, marks East Asian wide characters, and names the Qt codec for each page. Every
 * code page codePageForCharset can return on its own has a name in codecName. The double-byte
 * pages, 932, 936, 949 and 950, are exactly those for which isLeadByte can answer true.
 */
#include "explain/rtf/rtf_code_pages.h"

namespace rtf_internal {

int codePageForCharset(int charset, int ansiCodePage)
{
    switch (charset) {
    // Character set 0 is ANSI (Western European).
    case 0:
        return 1252;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    // Unlisted character sets fall back to the document's page: with \ansicpg932, charset 1 gives
    // 932.
    default:
        return ansiCodePage;
    }
}

bool isDoubleByteCodePage(int cp)
{
    return cp == 932 || cp == 936 || cp == 949 || cp == 950;
}

bool isLeadByte(int cp, unsigned char b)
{
    // In code page 932, bytes 0xA1 to 0xDF are single-byte half-width katakana, not lead bytes.
    if (cp == 932)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (cp == 936 || cp == 949 || cp == 950)
        return b >= 0x81 && b <= 0xFE;
    return false;
}

bool isTrailByte(int cp, unsigned char b)
{
    // 0x7F is never a trail byte in code page 932.
    if (cp == 932)
        return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
    return b >= 0x40 && b <= 0xFE;
}

bool isDoubleByteCharacter(char32_t c)
{
    struct Range
    {
        char32_t first, last;
    };
    // Ranges are inclusive and checked in order; the first match answers true.
    static constexpr Range kRanges[] = {
            {0x1100, 0x11FF},   // Hangul Jamo
            {0x2E80, 0xA4CF},   // CJK radicals, symbols and punctuation, kana, ideographs, Yi
            {0xA960, 0xA97F},   // Hangul Jamo extended
            {0xAC00, 0xD7FF},   // Hangul syllables
            {0xF900, 0xFAFF},   // CJK compatibility ideographs
            {0xFE30, 0xFE4F},   // CJK compatibility forms
            {0xFF00, 0xFFEF},   // full- and half-width forms
            {0x20000, 0x3FFFF}, // supplementary ideographs
    };
    for (const Range &r : kRanges)
        if (c >= r.first && c <= r.last)
            return true;
    return false;
}

const char *codecName(int cp)
{
    switch (cp) {
    case 932:
        return "windows-31j";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 874:
        return "windows-874";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1252:
        return "windows-1252";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    default:
        // Callers must handle nullptr, for example an \ansicpg value that is not listed here.
        return nullptr;
    }
}

} // namespace rtf_internal

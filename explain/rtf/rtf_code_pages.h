// Code pages of RTF text: which code page a font's character set uses, which
// bytes lead a double-byte character, and Qt's codec name for each.
// Internal to explain/rtf/: include it from the reader's sources only.
#pragma once

namespace rtf_internal {

// Code page used for \'hh bytes of a font with the given \fcharset
// (ansiCodePage for a character set without one of its own).
int codePageForCharset(int charset, int ansiCodePage);

bool isDoubleByteCodePage(int cp);

// True when b starts a two-byte character in code page cp.
bool isLeadByte(int cp, unsigned char b);

// True when b may follow a lead byte in code page cp.
bool isTrailByte(int cp, unsigned char b);

// True for the characters double-byte code pages write in two bytes and
// word processors format as East Asian text: CJK ideographs, kana, Hangul,
// CJK symbols and punctuation, full- and half-width forms.
bool isDoubleByteCharacter(char32_t c);

// The QStringDecoder name of code page cp, nullptr when Qt has none for it.
const char *codecName(int cp);

} // namespace rtf_internal

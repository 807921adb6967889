// The control words the RTF reader knows, and the look-up of a word.
// Internal to explain/rtf/: include it from the reader's sources only.
#pragma once

#include <cstdint>
#include <string_view>

namespace rtf_internal {

enum class Kw : std::uint8_t {
    Unknown,
    // document and tables
    Ansi,
    AnsiCpg,
    Mac,
    Pc,
    Pca,
    Deff,
    FontTbl,
    ColorTbl,
    F,
    FCharset,
    Red,
    Green,
    Blue,
    // destinations
    SkipDest,
    ReadDest,
    Pict,
    // characters
    Par,
    Line,
    Tab,
    Sect,
    Page,
    Cell,
    Row,
    NestCell,
    Bullet,
    EmDash,
    EnDash,
    EmSpace,
    EnSpace,
    LQuote,
    RQuote,
    LDblQuote,
    RDblQuote,
    U,
    Uc,
    Bin,
    // character format
    Plain,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    Super,
    Sub,
    NoSuperSub,
    Fs,
    Cf,
    Highlight,
    Up,
    Dn,
    ChCbPat,
    ChCfPat,
    ChShdng,
    // associated character properties and the kind of characters they are for
    LoCh,
    HiCh,
    DbCh,
    RtlCh,
    LtrCh,
    AssocFont,
    AssocSize,
    AssocBold,
    AssocItalic,
    // tables
    TRowD,
    CellX,
    TrLeft,
    CellBorder,
    NoBorder,
    InTbl,
    // paragraph format
    Pard,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Ri,
    Fi,
    Sb,
    Sa,
    // pictures
    PngBlip,
    JpegBlip,
    OtherBlip,
    PicW,
    PicH,
    PicWGoal,
    PicHGoal,
    PicScaleX,
    PicScaleY,
};

// The keyword a control word's letters name; Kw::Unknown for any other word.
Kw keywordFor(std::string_view word);

} // namespace rtf_internal

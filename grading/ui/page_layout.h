#pragma once
// Layout of the chapter's problem page: every fixed text, figure, answer box,
// mark and hot spot with its place in twips (15 twips = 1 logical pixel).
#include "platform/twips.h"

#include <QString>
#include <array>

constexpr int twipsToPx(int twips)
{
    return twipsToPixels(twips);
}

constexpr int kPageBoxCount = 8;
constexpr int kPageHotSpotCount = 6;
constexpr int kPageNumber = 1;

struct TwipRect
{
    int left, top, width, height;
};

struct BoxPlace
{
    TwipRect box;
    int markLeft, markTop;
};

inline constexpr std::array<BoxPlace, kPageBoxCount> kBoxPlaces = {{
        {{5760, 3540, 2175, 555}, 5160, 3540},
        {{6540, 4140, 2175, 555}, 6000, 4140},
        {{3900, 4740, 2175, 555}, 3300, 4740},
        {{1800, 8880, 1455, 855}, 720, 9120},
        {{4380, 8880, 1635, 855}, 3300, 9060},
        {{7260, 8880, 1755, 855}, 6240, 9060},
        {{1860, 12540, 2895, 855}, 840, 12660},
        {{6120, 12540, 2415, 855}, 5040, 12660},
}};

inline constexpr std::array<TwipRect, kPageHotSpotCount> kHotSpotPlaces = {{
        {780, 720, 5355, 1575},
        {1260, 6540, 1995, 2295},
        {3300, 6060, 2775, 2715},
        {6360, 6720, 2535, 1815},
        {1260, 9840, 2955, 2595},
        {4860, 10200, 3975, 2235},
}};

inline constexpr TwipRect kTitlePlace = {5400, 240, 2640, 255};

// Colours as &HBBGGRR values.
constexpr unsigned kBlack = 0x000000;
constexpr unsigned kBlue = 0xFF0000;
constexpr unsigned kRed = 0x0000FF;

struct PageText
{
    int left, top;
    int width;  // 0: as wide as the text; else wraps at this width
    int height; // wrapping texts: the room down to the next text
    const char *text;
    unsigned colour;  // &HBBGGRR
    double pointSize; // 0: the page's size
};

inline const PageText kPageTexts[] = {
        {240, 300, 0, 0, "[１] 次の問いに答えなさい。", kBlue, 0},
        {300, 780, 0, 0, "（１）　", kBlack, 0},
        {900, 780, 5175, 780,
         "右の図のように、∠Ｃ＝９０゜の直角三角形ＡＢＣの、頂点Ｃから辺ＡＢに垂線を下し、その交点を"
         "Ｈとする。",
         kBlack, 0},
        {900, 1560, 5115, 780,
         "この図を使って、三平方の定理（ピタゴラスの定理）を、次のように証明した。　つぎの空らんを"
         "うめなさい。",
         kBlack, 0},
        {900, 2340, 6600, 660,
         "なお、ＡＢ＝ｃ、ＡＣ＝ｂ、ＢＣ＝ａ、ＡＨ＝ｍ，ＢＨ＝ｎ　として、解答は、ａ，ｂ，ｃ、ｍ、"
         "ｎを使いなさい。",
         kBlack, 0},
        {420, 3000, 0, 0, "証明", kRed, 0},
        // The two triangles share the angle at B (the right angles are at C and H).
        {1080, 3000, 0, 0, "ΔＡＢＣとΔＣＢＨは直角三角形であり、∠Ｂが共通で等しいので、", kBlack,
         0},
        {1080, 3360, 0, 0, "ΔＡＢＣ∽ΔＣＢＨ", kBlack, 0},
        {1080, 3720, 0, 0, "対応する辺の比は等しいことから、", kBlack, 0},
        {1080, 4320, 0, 0, "同様に、ΔＡＢＣ∽ΔＡＣＨ　であるから、", kBlack, 0},
        {1080, 4980, 0, 0, "したがって、　", kBlack, 0},
        {7020, 4920, 0, 0, "である。", kBlack, 0},
        {300, 5460, 0, 0, "（２）", kBlack, 0},
        {960, 5460, 0, 0, "次の図の ｘ を求めなさい。", kBlack, 0},
        {960, 5760, 0, 0, "解答が、無理数である場合は、分母を有理化してください。", kBlue, 11.25},
        {1260, 6180, 0, 0, "①", kBlack, 0},
        {3480, 6180, 0, 0, "②", kBlack, 0},
        {6480, 6420, 0, 0, "③", kBlack, 0},
        {1320, 10020, 0, 0, "④", kBlack, 0},
        {900, 9240, 0, 0, "①　ｘ＝", kBlack, 0},
        {3480, 9240, 0, 0, "②　ｘ＝", kBlack, 0},
        {6360, 9240, 0, 0, "③　ｘ＝", kBlack, 0},
        {4920, 10320, 0, 0, "⑤　平行四辺形ＡＢＣＤ", kBlack, 0},
        {960, 12840, 0, 0, "④　ｘ＝", kBlack, 0},
        {5220, 12840, 0, 0, "⑤　ｘ＝", kBlack, 0},
};

// The pictures of the page, drawn by drawPagePicture.
enum class PagePicture {
    FigureProof, // right triangle ABC with the foot H
    Figure1,
    Figure2,
    Figure3,
    Figure4,
    Figure5,
    FormulaA2,  // a² =
    FormulaB2,  // b² =
    FormulaSum, // a²+b² =
    FormulaC2,  // = c²
};

struct PicturePlace
{
    PagePicture picture;
    TwipRect place;
};

inline constexpr std::array<PicturePlace, 10> kPicturePlaces = {{
        {PagePicture::FigureProof, {6420, 600, 2535, 1680}},
        {PagePicture::Figure1, {1380, 6660, 1650, 2160}},
        {PagePicture::Figure2, {3420, 6060, 2670, 2730}},
        {PagePicture::Figure3, {6480, 6840, 2460, 1605}},
        {PagePicture::Figure4, {1500, 9960, 2670, 2475}},
        {PagePicture::Figure5, {4980, 10680, 3600, 1725}},
        {PagePicture::FormulaA2, {4980, 3660, 675, 255}},
        {PagePicture::FormulaB2, {5760, 4320, 615, 240}},
        {PagePicture::FormulaSum, {2640, 4920, 1170, 255}},
        {PagePicture::FormulaC2, {6120, 4860, 630, 270}},
}};

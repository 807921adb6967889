#pragma once
// The colours of the programs' keys and command buttons, &HBBGGRR
// (colourFromBgr, platform/colour_ui.h), written once.
#include <QtGlobal>

constexpr quint32 kColourKeyLit = 0xC0FFFF;     // light yellow: chosen, pressed, the page shown
constexpr quint32 kColourKeyRest = 0xC0C0C0;    // grey: resting
constexpr quint32 kColourKeyRunning = 0x80C0FF; // orange: working

#pragma once
// Menus from the keyboard: captions with a mnemonic, and the keys that open
// the menu bar.
#include <QString>

class QMenuBar;
class QWidget;

// The caption followed by its underlined letter in parentheses, as Japanese
// desktop programs write them: menuCaption("目　次", 'M') is "目　次(&M)".
QString menuCaption(const char *caption, char key);

// F10, and Alt pressed and released alone, open the first menu of the bar
// while the window is active.
void openMenuBarFromKeyboard(QWidget *window, QMenuBar *bar);

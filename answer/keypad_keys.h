#pragma once
// The keypad's keys by name: the one table of what each key does. A key's
// name is its caption where it has one ("分母", "7") and the object name of
// its button; the keypad (answer/ui/keypad.h) lays the keys out by these
// names, the main windows find buttons by command, the page check and tests
// press keys by name.
#include "answer/editor.h"

#include <QString>

// What a key does: a command, or a symbol it writes (then `command` is None).
struct KeypadKeyAction
{
    bool known = false;
    EditorCommand command = EditorCommand::None;
    QString symbol;
};

KeypadKeyAction keypadKeyAction(const QString &name);

// The name of the key that runs `command` ("" for None and RepeatSymbol,
// whose keys have no caption).
QString keypadKeyName(EditorCommand command);

// The name of the key that writes `symbol` ("comma" for "|").
QString keypadSymbolKeyName(const QString &symbol);

// Presses the key of this name on `editor`; false for a name that is no
// key of this program's keypad.
bool pressKeypadKey(AnswerEditor &editor, const QString &name);

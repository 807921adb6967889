/*
 * Turns a keypad key's name into what it does, and back. A fixed table maps command captions to
 * editor commands. The key named comma writes the stored comma symbol, and any other non-empty
 * name writes itself. pressKeypadKey hands the result to the editor.
 */
#include "answer/keypad_keys.h"

#include <array>
#include <utility>

namespace {

struct NamedCommand
{
    const char16_t *name;
    EditorCommand command;
};

constexpr std::array kNamedCommands{
        NamedCommand{u"←", EditorCommand::MoveLeft},
        NamedCommand{u"→", EditorCommand::MoveRight},
        NamedCommand{u"↑", EditorCommand::MoveUp},
        NamedCommand{u"↓", EditorCommand::MoveDown},
        NamedCommand{u"普通", EditorCommand::Normal},
        NamedCommand{u"分母", EditorCommand::Denominator},
        NamedCommand{u"分子", EditorCommand::Numerator},
        NamedCommand{u"指数", EditorCommand::Exponent},
        NamedCommand{u"√", EditorCommand::Root},
        NamedCommand{u"√off", EditorCommand::RootOff},
        NamedCommand{u"１字消し", EditorCommand::DeleteOne},
        NamedCommand{u"全消し", EditorCommand::ClearAll},
        NamedCommand{u"書き込み", EditorCommand::Commit},
        NamedCommand{u"blank", EditorCommand::RepeatSymbol},
        NamedCommand{u"spacer", EditorCommand::None},
};

// The comma key has a picture, not a caption.
constexpr char16_t kCommaKey[] = u"comma";
constexpr char16_t kCommaSymbol[] = u"|";

} // namespace

KeypadKeyAction keypadKeyAction(const QString &name)
{
    // Command names are checked before the symbol fallback, so the key named by the root sign runs
    // the Root command rather than writing that sign.
    for (const NamedCommand &k : kNamedCommands)
        if (name == QStringView(k.name))
            return {true, k.command, QString()};
    if (name == QStringView(kCommaKey))
        return {true, EditorCommand::None, QString::fromUtf16(kCommaSymbol)};
    // The stored comma symbol is no key's name: it is written only through the comma key.
    if (name.isEmpty() || name == QStringView(kCommaSymbol))
        return {};
    return {true, EditorCommand::None, name}; // a symbol key is named by its symbol
}

QString keypadKeyName(EditorCommand command)
{
    // None and RepeatSymbol have table entries (spacer, blank), but these return no name because
    // their keys have no caption.
    if (command == EditorCommand::None || command == EditorCommand::RepeatSymbol)
        return QString();
    for (const NamedCommand &k : kNamedCommands)
        if (k.command == command)
            return QString::fromUtf16(k.name);
    return QString();
}

QString keypadSymbolKeyName(const QString &symbol)
{
    return symbol == QStringView(kCommaSymbol) ? QString::fromUtf16(kCommaKey) : symbol;
}

bool pressKeypadKey(AnswerEditor &editor, const QString &name)
{
    const KeypadKeyAction key = keypadKeyAction(name);
    if (!key.known)
        return false;
    // A spacer key is known but carries neither a command nor a symbol, so it runs None and
    // reports true.
    if (key.symbol.isEmpty()) {
        editor.run(key.command);
        return true;
    }
    return editor.writeKeySymbol(key.symbol);
}

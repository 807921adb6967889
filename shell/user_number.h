#pragma once
// The decisions of the user-number dialog frmUsName, apart from its widgets.
#include <QString>

class MessageBoxes;

inline constexpr int kUserNumberMaxLength = 50;

// Texts of the dialog.
QString userNameCaption();        // "   ユーザ名"
QString userNameInstruction();    // Label1
QString userNameWarning();        // Label3
QString userNumberEmptyMessage(); // "生徒番号を入れてください！"
QString userNumberBadCharacterMessage();

// The text the input field holds after an edit: at most 50 characters.
QString limitUserNumber(const QString &typed);

// OK pressed (or Enter in the field) with `text` in the field. Sets
// `userNumber` to the text and answers true when the dialog closes. An empty
// text, or one holding "/" or NUL (it could not name the user's folder),
// shows its message (exclamation) and keeps the dialog open.
bool pressUserNumberOk(const QString &text, QString &userNumber, MessageBoxes &messages);

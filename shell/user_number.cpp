/*
 * Holds the dialog's texts and its OK decision without any widgets, so they can run without a
 * window. pressUserNumberOk cuts the text to 50 characters, then refuses an empty number and then
 * one that isSafeUserNumber rejects, showing a separate message for each case.
 */
#include "shell/user_number.h"

#include "platform/messagebox.h"
#include "shell/storage.h"

QString userNameCaption()
{
    return QStringLiteral("   ユーザ名");
}

QString userNameInstruction()
{
    return QStringLiteral("あなたを特定するための番号（生徒番号など何でもよい）を入れてください");
}

QString userNameWarning()
{
    return QStringLiteral("注意：２度目以降は、同じ番号を使い続けてください。");
}

QString userNumberEmptyMessage()
{
    return QStringLiteral("生徒番号を入れてください！");
}

QString userNumberBadCharacterMessage()
{
    return QStringLiteral("番号に「/」は使えません。ほかの番号を入れてください。");
}

QString limitUserNumber(const QString &typed)
{
    // left() returns the whole string when it is shorter than the limit.
    return typed.left(kUserNumberMaxLength);
}

bool pressUserNumberOk(const QString &text, QString &userNumber, MessageBoxes &messages)
{
    userNumber = limitUserNumber(text);
    if (userNumber.isEmpty()) {
        messages.ask(userNumberEmptyMessage(), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    if (!isSafeUserNumber(userNumber)) {
        messages.ask(userNumberBadCharacterMessage(), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    return true;
}

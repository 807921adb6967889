#include "shell/user_number.h"

#include "platform/messagebox.h"
#include "shell/storage.h"

QString UserNameCaption()
{
    return QStringLiteral("   ユーザ名");
}

QString UserNameInstruction()
{
    return QStringLiteral("あなたを特定するための番号（生徒番号など何でもよい）を入れてください");
}

QString UserNameWarning()
{
    return QStringLiteral("注意：２度目以降は、同じ番号を使い続けてください。");
}

QString UserNumberEmptyMessage()
{
    return QStringLiteral("生徒番号を入れてください！");
}

QString UserNumberBadCharacterMessage()
{
    return QStringLiteral("番号に「/」は使えません。ほかの番号を入れてください。");
}

QString LimitUserNumber(const QString &typed)
{
    return typed.left(kUserNumberMaxLength);
}

bool PressUserNumberOk(const QString &text, QString &userNumber, MessageBoxes &messages)
{
    userNumber = LimitUserNumber(text);
    if (userNumber.isEmpty()) {
        messages.ask(UserNumberEmptyMessage(), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    if (!IsSafeUserNumber(userNumber)) {
        messages.ask(UserNumberBadCharacterMessage(), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    return true;
}

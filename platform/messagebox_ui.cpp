/*
 * QtMessageBoxes::ask builds a modal QMessageBox on each call. The icon maps one to one, and the
 * button set becomes Japanese-labelled buttons with roles. The first button is the default, and
 * the escape button is the last one, or No for Yes/No. The clicked button is mapped back to its
 * MsgResult.
 */
#include "platform/messagebox_ui.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

QtMessageBoxes::QtMessageBoxes(const QString &caption, QWidget *parent)
    : m_caption(caption), m_parent(parent)
{ }

MsgResult QtMessageBoxes::ask(const QString &text, MsgButtons buttons, MsgIcon icon)
{
    // Once the parent is destroyed, the QPointer gives null and the box has no parent.
    QMessageBox box(m_parent.data());
    box.setWindowTitle(m_caption);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    // Exclamation is shown with the warning icon.
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }

    struct Choice
    {
        QMessageBox::ButtonRole role;
        const char *text;
        MsgResult result;
    };
    QList<Choice> choices;
    const Choice ok{QMessageBox::AcceptRole, "OK", MsgResult::Ok};
    const Choice cancel{QMessageBox::RejectRole, "キャンセル", MsgResult::Cancel};
    const Choice yes{QMessageBox::YesRole, "はい", MsgResult::Yes};
    const Choice no{QMessageBox::NoRole, "いいえ", MsgResult::No};
    // Retry shares the accept role with OK.
    const Choice retry{QMessageBox::AcceptRole, "再試行", MsgResult::Retry};
    switch (buttons) {
    case MsgButtons::Ok:
        choices = {ok};
        break;
    case MsgButtons::OkCancel:
        choices = {ok, cancel};
        break;
    case MsgButtons::YesNo:
        choices = {yes, no};
        break;
    case MsgButtons::YesNoCancel:
        choices = {yes, no, cancel};
        break;
    case MsgButtons::RetryCancel:
        choices = {retry, cancel};
        break;
    }

    QList<QPair<QAbstractButton *, MsgResult>> made;
    for (const Choice &c : choices)
        made.append({box.addButton(QString::fromUtf8(c.text), c.role), c.result});
    // Every button set fills choices, so made is never empty; the default is OK, Yes or Retry.
    box.setDefaultButton(static_cast<QPushButton *>(made.first().first));
    // Escape and the frame's close button answer with the safe choice.
    QAbstractButton *escape = made.last().first;
    // Yes/No has no Cancel, so its second button, No, is the escape; in the other sets the last
    // button is Cancel, or OK when it stands alone.
    if (buttons == MsgButtons::YesNo)
        escape = made.at(1).first;
    box.setEscapeButton(escape);

    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (const auto &m : made) {
        if (m.first == clicked)
            return m.second;
    }
    // When no listed button was clicked, the answer is the escape button's.
    for (const auto &m : made) {
        if (m.first == escape)
            return m.second;
    }
    return MsgResult::Cancel;
}

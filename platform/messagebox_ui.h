#pragma once
// The programs' message boxes: a QMessageBox with the program's title as
// caption and Japanese button texts.
#include "platform/messagebox.h"

#include <QPointer>

class QWidget;

class QtMessageBoxes : public MessageBoxes
{
public:
    explicit QtMessageBoxes(const QString &caption, QWidget *parent = nullptr);
    void setCaption(const QString &caption) { m_caption = caption; }
    void setParentWidget(QWidget *parent) { m_parent = parent; }
    MsgResult ask(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                  MsgIcon icon = MsgIcon::None) override;

private:
    QString m_caption;
    QPointer<QWidget> m_parent;
};

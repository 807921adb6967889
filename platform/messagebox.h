#pragma once
// Message boxes: every question or notice the programs show goes through
// MessageBoxes::ask. The programs use a QMessageBox-backed implementation
// (platform_ui); tests use ScriptedMessageBoxes.
#include <QList>
#include <QString>

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    virtual MsgResult ask(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                          MsgIcon icon = MsgIcon::None) = 0;
};

// After printing into a PDF file: tells the pupil where the file was saved.
inline void tellPdfSaved(MessageBoxes &messages, const QString &nativePath)
{
    messages.ask(QStringLiteral("印刷した内容をPDFファイルに保存しました。\n保存先: ") + nativePath,
                 MsgButtons::Ok, MsgIcon::Information);
}

// Test double: plays the scripted answers in order and records every box.
// When the script runs out it answers with the "safe" button: OK for OK
// boxes, No for Yes/No, Cancel for the others.
class ScriptedMessageBoxes : public MessageBoxes
{
public:
    struct Shown
    {
        QString text;
        MsgButtons buttons;
        MsgIcon icon;
    };
    QList<MsgResult> script;
    QList<Shown> shown;

    MsgResult ask(const QString &text, MsgButtons buttons, MsgIcon icon) override
    {
        shown.append({text, buttons, icon});
        if (!script.isEmpty())
            return script.takeFirst();
        switch (buttons) {
        case MsgButtons::Ok:
            return MsgResult::Ok;
        case MsgButtons::YesNo:
            return MsgResult::No;
        default:
            return MsgResult::Cancel;
        }
    }
    QStringList texts() const
    {
        QStringList out;
        for (const Shown &s : shown)
            out << s.text;
        return out;
    }
};

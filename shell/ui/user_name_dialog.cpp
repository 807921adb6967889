/*
 * Builds the user-number dialog and wires its field and buttons to the checks in user_number,
 * which own the length limit, the rules and the messages. Every edit copies the field's text, cut
 * to the limit, into the stored number. OK and Enter run the check and accept only when it passes.
 * キャンセル clears the number and marks the dialog cancelled. runUserNameDialog shows the dialog
 * modally; for timing runs it types a number and presses OK once the dialog has first painted.
 */
#include "shell/ui/user_name_dialog.h"

#include "platform/app_setup_ui.h"
#include "shell/ui/first_paint.h"

#include "shell/user_number.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QFont dialogFont(const QString &family, double points, bool bold)
{
    QFont f(installedFamily(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Text colour by the palette: no style sheet, so no style sheet engine is
// made and polished for this one dialog at start.
void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

} // namespace

UserNameDialog::UserNameDialog(MessageBoxes &messages, QWidget *parent)
    : QDialog(parent), m_messages(messages)
{
    setObjectName(QStringLiteral("frmUsName"));
    setWindowTitle(userNameCaption());
    const QString mincho = QStringLiteral("ＭＳ Ｐ明朝");

    auto *label1 = new QLabel(userNameInstruction(), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    label1->setFont(dialogFont(mincho, 11.25, false));
    setTextColour(label1, QColor(0x00, 0x00, 0xff));

    m_numberField = new QLineEdit(this);
    m_numberField->setObjectName(QStringLiteral("Text1"));
    // The field itself holds at most kUserNumberMaxLength characters, the same limit
    // limitUserNumber applies.
    m_numberField->setMaxLength(kUserNumberMaxLength);
    m_numberField->setFont(dialogFont(QStringLiteral("ＭＳ Ｐゴシック"), 14.25, true));
    m_numberField->setAccessibleName(QStringLiteral("ユーザ番号"));
    m_numberField->setAccessibleDescription(userNameInstruction());

    auto *label3 = new QLabel(userNameWarning(), this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setWordWrap(true);
    label3->setFont(dialogFont(mincho, 11.25, false));
    setTextColour(label3, QColor(0xff, 0x00, 0x00));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Command1"));
    m_ok->setFont(dialogFont(mincho, 14.25, true));
    // Neither button is auto-default, so focusing one never makes it the dialog's default; Enter
    // in the field goes through returnPressed to pressOk.
    m_ok->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancel->setObjectName(QStringLiteral("Command2"));
    m_cancel->setFont(dialogFont(mincho, 12, true));
    m_cancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addWidget(m_numberField);
    layout->addWidget(label3);
    layout->addLayout(buttons);

    // m_userNumber follows the field on every change, so userNumber() holds the typed text even
    // when the dialog is closed by Escape or the frame without OK.
    connect(m_numberField, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_userNumber = limitUserNumber(t); });
    connect(m_numberField, &QLineEdit::returnPressed, this, &UserNameDialog::pressOk);
    connect(m_ok, &QPushButton::clicked, this, &UserNameDialog::pressOk);
    connect(m_cancel, &QPushButton::clicked, this, &UserNameDialog::pressCancel);

    // 5880 x 2700 twips; grows when the fonts need more room.
    resize(392, 180);
}

void UserNameDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the dialog on the primary screen's available area, using the frame size (title bar
    // included), on every show.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        const QRect frame = frameGeometry();
        move(avail.left() + (avail.width() - frame.width()) / 2,
             avail.top() + (avail.height() - frame.height()) / 2);
    }
    m_numberField->setFocus();
}

void UserNameDialog::pressOk()
{
    // pressUserNumberOk sets m_userNumber itself and shows its own message on failure; the dialog
    // then stays open, with focus back in the field.
    if (pressUserNumberOk(m_numberField->text(), m_userNumber, m_messages)) {
        accept();
        return;
    }
    m_numberField->setFocus();
}

void UserNameDialog::pressCancel()
{
    m_userNumber.clear();
    m_cancelled = true;
    // done(Rejected) ends exec(). m_cancelled is what makes runUserNameDialog answer "" rather
    // than the typed text.
    done(QDialog::Rejected);
}

void UserNameDialog::reject()
{
    QDialog::reject();
}

QString runUserNameDialog(MessageBoxes &messages, const QString &autoNumber)
{
    UserNameDialog dialog(messages);
    if (!autoNumber.isEmpty()) {
        // typed once the dialog is on the screen, as a pupil would
        afterFirstPaint(&dialog, "dialog", [&dialog, autoNumber] {
            // Setting the text fires textChanged, so m_userNumber matches the field before pressOk
            // checks it.
            dialog.input()->setText(autoNumber);
            dialog.pressOk();
        });
    }
    dialog.exec();
    // A close by Escape or by the frame leaves m_cancelled false, so the last typed number is
    // answered even though OK was never pressed.
    return dialog.cancelled() ? QString() : dialog.userNumber();
}

#pragma once
// frmUsName: asks for the user number before anything else opens.
#include <QDialog>

class MessageBoxes;
class QLineEdit;
class QPushButton;

class UserNameDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UserNameDialog(MessageBoxes &messages, QWidget *parent = nullptr);

    // The number typed so far (every edit copies it at once).
    QString userNumber() const { return m_userNumber; }
    bool cancelled() const { return m_cancelled; }
    QLineEdit *input() const { return m_numberField; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    void pressOk();
    void pressCancel();

public slots:
    // Escape closes like the window frame: the typed text stays.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    MessageBoxes &m_messages;
    QLineEdit *m_numberField = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QString m_userNumber;
    bool m_cancelled = false;
};

// Shows the dialog modally. Answers the user number; "" after キャンセル or
// when nothing was typed. With `autoNumber` set (start-up timing runs) the
// number is typed and OK pressed as soon as the dialog shows.
QString runUserNameDialog(MessageBoxes &messages, const QString &autoNumber = QString());

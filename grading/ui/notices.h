#pragma once
// The all-correct notice frmMsg.
#include <QDialog>
#include <QWidget>

class QLabel;
class QPushButton;

class AllCorrectNotice : public QDialog
{
    Q_OBJECT
public:
    explicit AllCorrectNotice(QWidget *parent = nullptr);
    QLabel *message() const { return m_message; }
    QPushButton *okButton() const { return m_ok; }

private:
    QLabel *m_message;
    QPushButton *m_ok;
};

// Shows the notice modally; returns when "OK" or the close box closed it.
void showAllCorrectNotice(QWidget *parent);

#pragma once
// frmFirst: drillbook's splash window, shown while the main window loads.
#include <QWidget>

class QTimer;

class FrmFirst : public QWidget {
    Q_OBJECT
public:
    explicit FrmFirst(const QString &programTitle, QWidget *parent = nullptr);
    QTimer *timer1() const { return m_timer1; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_title;
    QTimer *m_timer1 = nullptr;
};

#pragma once
// frmFirst: drillbook's splash window, shown while the main window loads.
#include <QWidget>

class QTimer;

class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(const QString &programTitle, QWidget *parent = nullptr);
    QTimer *loadTimer() const { return m_loadTimer; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_title;
    QTimer *m_loadTimer = nullptr;
};

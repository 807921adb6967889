#pragma once
// The loading notice frmDataLoad, shown while a page is restored for the
// first time.
#include <QDialog>

class QLabel;

class LoadingNotice : public QDialog
{
    Q_OBJECT
public:
    explicit LoadingNotice(QWidget *parent = nullptr);
    QLabel *label = nullptr;
};

// Shows the loading notice (loaded once, centred) and lets pending events run.
void showDataLoad(QWidget *parent);
void hideDataLoad();
void unloadDataLoad();

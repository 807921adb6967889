#pragma once
// The version box frmAbout of both programs.
#include <QDialog>

class QLabel;
class QPushButton;

// The version box: program title, version of the build, a one-line
// instruction, an etched rule and "OK" (default and cancel button).
class VersionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit VersionDialog(const QString &programTitle, QWidget *parent = nullptr);

    QLabel *titleLabel = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *descriptionLabel = nullptr;
    QPushButton *okButton = nullptr;

protected:
    void paintEvent(QPaintEvent *) override;
};

// "ﾊﾞｰｼﾞｮﾝ 1.1.97": the version of this build.
QString versionLabelText();

// Shows the version box of `programTitle` ("ドリルブック", "ガイドブック"), not
// modal, with the hourglass pointer meanwhile. A second call raises the same box.
VersionDialog *showAbout(QWidget *parent, const QString &programTitle);
void unloadAbout();

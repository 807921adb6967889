#pragma once
// The progress window of a start that settles many leftover working files
// (claimWorkingFolders): shown only when settling takes longer than a second,
// so that an ordinary start shows nothing.
#include <QString>

#include <memory>

class QProgressDialog;

inline constexpr int kSettleWindowAfterMs = 1000;

class SettleProgress
{
public:
    explicit SettleProgress(const QString &title);
    ~SettleProgress();
    SettleProgress(const SettleProgress &) = delete;
    SettleProgress &operator=(const SettleProgress &) = delete;

    // `done` files of `total` are settled.
    void update(qint64 done, qint64 total);
    // The window once made (by the first update), else null.
    QProgressDialog *window() const { return m_dialog.get(); }

private:
    QString m_title;
    std::unique_ptr<QProgressDialog> m_dialog;
};

// "前にこのコンピューターを使った人の答のデータを整理しています…"
QString settleProgressText();

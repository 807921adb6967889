/*
 * Maps the counts of settled files onto a progress dialog. The dialog is built lazily on the first
 * update, so a start that reports no progress builds no dialog at all.
 */
#include "shell/ui/settle_progress.h"

#include <QProgressDialog>

#include <algorithm>

namespace {
constexpr int kSteps = 1000;
}

QString settleProgressText()
{
    return QStringLiteral("前にこのコンピューターを使った人の答のデータを整理しています…");
}

SettleProgress::SettleProgress(const QString &title) : m_title(title) { }

SettleProgress::~SettleProgress() = default;

void SettleProgress::update(qint64 done, qint64 total)
{
    if (!m_dialog) {
        m_dialog = std::make_unique<QProgressDialog>(settleProgressText(), QString(), 0, kSteps);
        m_dialog->setWindowTitle(m_title);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(kSettleWindowAfterMs);
        m_dialog->setAutoClose(false); // it goes with the start's end, full
        m_dialog->setAutoReset(false);
        m_dialog->setValue(0);
    }
    // Progress is scaled to 1000 steps with integer division: 3 of 7 files gives 428, and 7 of 7
    // gives 1000. A total of 0 or less shows the bar full.
    m_dialog->setValue(total > 0 ? int(std::clamp<qint64>(done * kSteps / total, 0, kSteps))
                                 : kSteps);
}

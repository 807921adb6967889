#pragma once
// Pictures of stored answers, drawn by the answer editor itself (read-only)
// onto an answer box that is never shown, cut to what was drawn. Pictures
// are kept by content, since many pupils write the same answers.
#include "answer/answer_cell.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <memory>

class AnswerEditor;
class AnswerBoxWidget;
class MessageBoxes;

class AnswerPictures
{
public:
    AnswerPictures();
    ~AnswerPictures();
    AnswerPictures(const AnswerPictures &) = delete;
    AnswerPictures &operator=(const AnswerPictures &) = delete;

    // The answer as the pupil saw it; a null image for an empty answer.
    QImage picture(const QList<AnswerCell> &cells);

private:
    static constexpr int kMaxKept = 4000;
    std::unique_ptr<MessageBoxes> m_messages;
    std::unique_ptr<AnswerEditor> m_editor;
    std::unique_ptr<AnswerBoxWidget> m_box;
    QHash<QString, QImage> m_kept;
};

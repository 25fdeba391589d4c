#pragma once
// The bar above both note editors: a back arrow and the note's title in a one-line field
// without a border (hint "输入标题"), which writes every change into the note at once.

#include "core/model/records/note_model.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QToolButton;

class NoteTitleBar : public QWidget {
public:
    NoteTitleBar(std::shared_ptr<NoteModel> note, std::function<void()> back, QWidget* parent);

    QToolButton* backButton() const { return _back; }
    QLineEdit* titleField() const { return _title; }

private:
    QToolButton* _back;
    QLineEdit* _title;
};

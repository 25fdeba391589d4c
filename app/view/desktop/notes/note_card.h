#pragma once
// The cells of the notes grid: the add card (a plus in the middle) and a note's card (its
// title, its plain text on one line, its updatedAt to the second and a "more" button). A
// card's colour is the page background a little darker, more so while the pointer is over
// it; the grid page keeps which card that is (`hoverKey`).

#include "core/model/records/note_model.h"

#include <QWidget>

#include <functional>
#include <memory>

class QToolButton;

class NotesCard : public QWidget {
public:
    // `hoverKey` answers the key of the card under the pointer; `hover` sets it ("" when
    // the pointer leaves).
    NotesCard(QString key, std::function<QString()> hoverKey,
              std::function<void(const QString&)> hover, QWidget* parent);

    const QString& key() const { return _key; }
    QColor color() const;
    // A tap on the card outside its buttons.
    std::function<void()> onTap;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintCard(QPainter& painter);

private:
    QString _key;
    std::function<QString()> _hoverKey;
    std::function<void(const QString&)> _hover;
};

class AddNoteCard : public NotesCard {
public:
    AddNoteCard(std::function<QString()> hoverKey, std::function<void(const QString&)> hover,
                QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class NoteCard : public NotesCard {
public:
    NoteCard(std::shared_ptr<NoteModel> note, std::function<QString()> hoverKey,
             std::function<void(const QString&)> hover, QWidget* parent);

    const std::shared_ptr<NoteModel>& note() const { return _note; }
    // The texts as drawn, before they are cut to the card's width.
    QString titleLine() const;
    QString plainTextLine() const;
    QString timeText() const;
    QToolButton* moreButton() const { return _more; }
    std::function<void()> onMore;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<NoteModel> _note;
    QToolButton* _more;
};

// A date-time as the cards show it: local time, "yyyy-MM-dd HH:mm:ss".
QString noteCardTime(const vesk::DateTime& dateTime);

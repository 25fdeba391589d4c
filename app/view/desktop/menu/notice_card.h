#pragma once
// The card with the service's latest notice, below the menu items: its title in bold, its
// content, and a row with a raised button (labelled "查看" only when the notice has a url;
// it opens the url in the browser) and a close icon that marks the notice read. It shows
// only while a notice is loaded whose id, as text, differs from the last notice read.

#include "core/common/json.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

class NoticeCard : public QWidget {
    Q_OBJECT
public:
    explicit NoticeCard(QWidget* parent = nullptr);

    // The notice's "id" as text: a number in decimal, a text as it is.
    static QString idText(const OrderedJson& notice);

    // `notice` is the "data" object of the latest-notice reply; `lastRead` the id of the
    // last notice read (nothing when no activity record exists yet).
    void setNotice(std::optional<OrderedJson> notice, std::optional<QString> lastRead);

    QPushButton* viewButton() const { return _view; }
    QToolButton* closeButton() const { return _close; }

signals:
    // The close icon was tapped: the notice with this id is to be stored as read.
    void dismissed(const QString& noticeId);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openNoticeUrl();
    void followVisibility();

    std::optional<OrderedJson> _notice;
    std::optional<QString> _lastRead;
    QLabel* _title;
    QLabel* _content;
    QPushButton* _view;
    QToolButton* _close;
};

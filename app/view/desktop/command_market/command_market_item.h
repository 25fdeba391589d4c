#pragma once
// One entry of the command market as a card: title (and "删除" on the user's own entries),
// remark, downloads, author, update time and "下载" or "已下载". Pointing at the card makes
// it the state's hovered entry, drawn darker; a tap outside the buttons previews it.

#include "core/model/replies/command_market_model.h"

#include <QWidget>

#include <memory>

class CommandMarketState;
class QPushButton;

class CommandMarketItem : public QWidget {
    Q_OBJECT
public:
    CommandMarketItem(CommandMarketModel entry, std::shared_ptr<CommandMarketState> state,
                      QWidget* parent);

    const CommandMarketModel& entry() const { return _entry; }
    QPushButton* downloadButton() const { return _download; }
    // Null unless the entry is the user's own.
    QPushButton* removeButton() const { return _remove; }
    QColor fill() const;

signals:
    void previewRequested();
    void downloadRequested();
    void removeRequested();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const CommandMarketModel _entry;
    const std::shared_ptr<CommandMarketState> _state;
    QPushButton* _download;
    QPushButton* _remove = nullptr;
};

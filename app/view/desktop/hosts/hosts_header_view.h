#pragma once
// The hosts table's header: bold titles, and after "Ping" a small refresh icon whose click
// asks for every address to be pinged again.

#include <QHeaderView>

class HostsHeaderView : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;
    static constexpr int kRefreshIconSize = 14;

    HostsHeaderView(int pingSection, QWidget* parent = nullptr);

    // Where the refresh icon lies, in the header's coordinates.
    QRect refreshIconRect() const;

signals:
    void refreshRequested();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QFont titleFont() const;
    QRect refreshIconRectIn(const QRect& section) const;

    int _pingSection;
};

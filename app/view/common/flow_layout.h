#pragma once
// A layout that places its items in a row and carries on in a further row when the width
// is used up, like words of a paragraph. Each item keeps its size hint (no wider than the
// layout); the height follows from the width. Rows start at the left edge, or sit in the
// middle of the width with their items centred on the row's height (a wrapping toolbar).

#include <QLayout>
#include <QList>

class FlowLayout : public QLayout {
public:
    enum class Rows { FromLeft, Centred };

    FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing,
               Rows rows = Rows::FromLeft);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Placed {
        QLayoutItem* item;
        QSize size;
    };

    // Places the items inside `rect` when `apply` is set; the height they take either way.
    int arrange(const QRect& rect, bool apply) const;
    void placeRow(const QList<Placed>& row, const QRect& area, int top, int width,
                  int height) const;

    QList<QLayoutItem*> _items;
    int _horizontalSpacing;
    int _verticalSpacing;
    Rows _rows;
};

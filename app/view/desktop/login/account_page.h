#pragma once
// What the login page and the three e-mail-code forms share: one column 400 pixels wide,
// centred on the page background with its items centred vertically, headed by the product
// name; its form handle; and, when the page closes, the end of its code buttons'
// countdowns (their dispose).

#include "view/common/form/form_field.h"
#include "view/common/form/form_handle.h"

#include <QWidget>

class QBoxLayout;
class QPushButton;

class AccountPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 400;
    static constexpr int kWideButtonHeight = 50;

    QWidget* column() const { return _column; }

protected:
    explicit AccountPage(QWidget* parent = nullptr);

    void addGap(int pixels);
    void addWidget(QWidget* widget);
    void addLayout(QBoxLayout* layout);
    FormField* addField(const QString& hint, FormField::Echo echo = FormField::Echo::Shown);
    // A button as wide as the column and 50 high.
    QPushButton* addWideButton(const QString& text, const QString& toolTip);

    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    FormHandle _form;

private:
    QWidget* _column;
    QBoxLayout* _items;
};

/*
 * Builds a column of fixed width, centred by stretches on all four sides, with the product name at
 * its top. The add methods insert above the closing stretch, so the order of calls is the order
 * from top to bottom. Closing the page also disposes its email code buttons.
 */
#include "view/desktop/login/account_page.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "view/desktop/login/widget/email_code_button.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kProductNamePixelSize = 32;

}  // namespace

AccountPage::AccountPage(QWidget* parent)
    : QWidget(parent), _column(new QWidget(this)), _items(new QVBoxLayout(_column)) {
    auto* centre = new QHBoxLayout(this);
    centre->addStretch();
    centre->addWidget(_column);
    centre->addStretch();
    _column->setObjectName(QStringLiteral("accountColumn"));
    _column->setFixedWidth(kColumnWidth);
    _items->setContentsMargins(0, 0, 0, 0);
    _items->setSpacing(0);
    _items->addStretch();
    auto* name = new QLabel(QStringLiteral("Korvane"), _column);
    name->setObjectName(QStringLiteral("productName"));
    name->setAlignment(Qt::AlignCenter);
    QFont font = name->font();
    font.setPixelSize(kProductNamePixelSize);
    name->setFont(font);
    _items->addWidget(name);
    _items->addStretch();
    connect(&mainThemeModel(), &ObservableSignal::changed, this, qOverload<>(&QWidget::update));
}

void AccountPage::addGap(int pixels) {
    // The last item is the closing stretch: after construction there are three items, so the first
    // addition goes to index 2, the next to index 3.
    _items->insertSpacing(_items->count() - 1, pixels);
}

void AccountPage::addWidget(QWidget* widget) {
    _items->insertWidget(_items->count() - 1, widget);
}

// The inserted layout's widgets become children of _column.
void AccountPage::addLayout(QBoxLayout* layout) {
    _items->insertLayout(_items->count() - 1, layout);
}

FormField* AccountPage::addField(const QString& hint, FormField::Echo echo) {
    auto* field = new FormField(hint, echo, _column);
    addWidget(field);
    return field;
}

// The button comes back unconnected; the caller attaches its action.
QPushButton* AccountPage::addWideButton(const QString& text, const QString& toolTip) {
    auto* button = new QPushButton(text, _column);
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(kWideButtonHeight);
    addWidget(button);
    return button;
}

void AccountPage::closeEvent(QCloseEvent* event) {
    // IndexNavigator closes a dropped page before its deferred deletion, so the buttons are
    // disposed while still alive. The search is recursive and finds buttons nested in the column.
    for (EmailCodeButton* button : findChildren<EmailCodeButton*>()) {
        button->dispose();
    }
    event->accept();
}

void AccountPage::paintEvent(QPaintEvent*) {
    // The theme is read at each painting, so the repaint on a theme change is enough to recolour
    // the page.
    QPainter(this).fillRect(rect(), currentAppTheme().scaffoldBackground);
}

/*
 * Turns the stored settings into cards of tiles and sends each edit back to the store. Data runs
 * in a circle: a control calls _store, the change signal of the settings calls _build, and _build
 * replaces the whole scrolled content with tiles that read the new values. The font previews, the
 * QR codes and the version label stand outside that circle and follow signals of their own without
 * a rebuild. A dialog can outlast the tile or even the page it was opened from, so the dialog
 * coroutines share ownership of their item and check the page again after waiting.
 */
#include "view/desktop/configs/configs_page.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/configs/config_number.h"
#include "core/configs/configs_logic.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/highlight/highlight_service_logic.h"
#include "view/common/form/toggle_switch.h"
#include "view/common/icons/app_icons.h"
#include "view/common/overlays/show_new_dialog.h"
#include "view/desktop/configs/config_dialog.h"
#include "view/desktop/configs/font_preview.h"
#include "view/desktop/configs/picture_tiles.h"
#include "view/desktop/configs/section_card.h"
#include "view/desktop/configs/widget/highlight_settings_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The group and setting names below are compared with what the store delivers, so they must match
// its spelling exactly.
const QString kHiddenGroup = QStringLiteral("杂项");
const QString kThemeSetting = QStringLiteral("theme_model");
const QString kFontSetting = QStringLiteral("font_family");
const QString kTermFontSetting = QStringLiteral("font_family_term");

// A pixelSize of 0 keeps the label's default size, since a font's pixel size must be above zero.
// The label has no parent yet; the layout it is added to gives it one.
QLabel* pageLabel(const QString& text, const QString& name, int pixelSize = 0, bool bold = false) {
    auto* shown = new QLabel(text);
    shown->setObjectName(name);
    // Names and descriptions come from outside the page; as plain text, any markup in them is
    // shown as typed instead of being interpreted.
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    QFont font = shown->font();
    if (pixelSize > 0) {
        font.setPixelSize(pixelSize);
    }
    font.setBold(bold);
    shown->setFont(font);
    return shown;
}

// The page's text colour, at `opacity`, for a label's style sheet.
QString textColor(double opacity) {
    QColor color = currentAppTheme().text.bodyColor;
    // The opacity multiplies the theme's own alpha. An opaque colour at 0.6 gets alpha 0x99, which
    // HexArgb writes ahead of red, green and blue, the order style sheets expect.
    color.setAlphaF(float(color.alphaF() * opacity));
    return QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb));
}

// A row of the page's tiles: title and subtitle on the left, the control on the right.
QWidget* tileRow(const QString& title, QWidget* subtitle, QWidget* trailing, const QString& name) {
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(pageLabel(title, QStringLiteral("tileTitle"), 16));
    texts->addWidget(subtitle);
    // The stretch of 1 gives the texts all the spare width and so pushes the control to the right
    // edge.
    layout->addLayout(texts, 1);
    // A setting of unknown type has no control, so its row consists of the texts alone.
    if (trailing != nullptr) {
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return row;
}

QToolButton* tileEditButton(const QString& name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // The icon is coloured once, here. It follows a theme change only because the page then
    // rebuilds its buttons.
    button->setIcon(coloredIcon(AppIcon::Edit, currentAppTheme().iconColor, 20));
    return button;
}

// Returns the first form the value can be read in, or empty text if there is none. Whole numbers
// are tried before reals to keep their digits: QString::number prints a double with six
// significant digits, so 1234567 would read 1.23457e+06.
QString valueText(const ConfigItem& item) {
    if (const auto text = item.textValue()) {
        return *text;
    }
    if (const auto number = item.intValue()) {
        return QString::number(*number);
    }
    if (const auto real = item.numberValue()) {
        return QString::number(*real);
    }
    if (const auto flag = item.boolValue()) {
        return *flag ? QStringLiteral("true") : QStringLiteral("false");
    }
    return QString();
}

}  // namespace

ConfigsPage::ConfigsPage(QWidget* parent)
    : QWidget(parent),
      _configServiceLogic(InstanceRegistry::findOrPut<ConfigServiceLogic>()),
      _configsLogic(InstanceRegistry::findOrPut<ConfigsLogic>()),
      _scroll(new QScrollArea(this)) {
    InstanceRegistry::findOrPut<HighlightServiceLogic>();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _scroll->setObjectName(QStringLiteral("configsScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    // Both the viewport and the content inside it are made transparent, otherwise they would cover
    // the background that paintEvent fills.
    _scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                       "{ background: transparent; }"));
    layout->addWidget(_scroll);

    // These three signals rebuild everything. They are connected before the loads below start, so
    // that a load that finishes at once is not missed. The QR codes are left out because their row
    // refills itself.
    connect(&_configServiceLogic->state().configs, &ObservableSignal::changed, this,
            &ConfigsPage::_build);
    connect(&_configsLogic->state->friends, &ObservableSignal::changed, this, &ConfigsPage::_build);
    connect(&mainThemeModel(), &ObservableSignal::changed, this, &ConfigsPage::_build);
    _build();

    // The loads run detached after the first build: the page appears at once with what is already
    // in memory, and their results arrive through the observables.
    runDetached(loadFontFamily());
    runDetached(loadFontFamilyTerm());
    runDetached(_configsLogic->getQRCodes());
    runDetached(_configsLogic->getFriendsLogo());
}

ConfigsPage::~ConfigsPage() = default;

void ConfigsPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), currentAppTheme().scaffoldBackground);
}

void ConfigsPage::_build() {
    // Rebuilt in place: the reader keeps the place the page was scrolled to.
    const int scrolled = _scroll->verticalScrollBar()->value();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("configsContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 30, 24, 24);
    column->setSpacing(16);

    // QHash has no order of its own, so the list remembers each group when it is first met. Items
    // of groups A, B, A give the cards A and B, with two tiles in A.
    QStringList groups;
    QHash<QString, QList<std::shared_ptr<ConfigItem>>> byGroup;
    for (const auto& item : _configServiceLogic->state().configs.get()) {
        if (!byGroup.contains(item->group)) {
            groups.append(item->group);
        }
        byGroup[item->group].append(item);
    }
    for (const QString& group : groups) {
        if (group != kHiddenGroup) {
            column->addWidget(_configCard(group, byGroup.value(group)));
        }
    }
    column->addWidget(_highlightSection());
    column->addWidget(_qrCodeSection());
    column->addWidget(_friendsSection());
    column->addWidget(_versionSection());
    column->addStretch();

    // The control whose change brought this rebuild may still be inside its signal. The old
    // content stays a child of the page until then, so that a page closed meanwhile takes
    // it along with the handlers that call back into the page.
    if (QWidget* old = _scroll->takeWidget()) {
        old->hide();
        old->setParent(this);
        old->deleteLater();
    }
    // setWidget deletes a widget the area still holds, which is why the old content had to be
    // taken out first. On the first build there is none to take.
    _scroll->setWidget(content);
    // The scroll bar limits the value to its range, so shorter content ends up scrolled to its
    // end.
    _scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget* ConfigsPage::_configCard(const QString& group,
                                  const QList<std::shared_ptr<ConfigItem>>& items) {
    auto* tiles = new QWidget;
    auto* layout = new QVBoxLayout(tiles);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& item : items) {
        layout->addWidget(_tile(item));
    }
    auto* card = new SectionCard(group, tiles);
    // The cards are told apart by this property, which carries the group's name.
    card->setProperty("group", group);
    return card;
}

QWidget* ConfigsPage::_tile(const std::shared_ptr<ConfigItem>& item) {
    QWidget* row = tileRow(item->tips, _buildConfigSubtitle(*item), _buildConfigTrailing(item),
                           QStringLiteral("configTile"));
    // Every settings row has the object name "configTile", so the setting's name is what
    // identifies one.
    row->setProperty("configName", item->name);
    return row;
}

QWidget* ConfigsPage::_buildConfigSubtitle(const ConfigItem& item) {
    // The two font settings show a live preview in place of text: kind 0 for font_family, kind 1
    // for font_family_term.
    if (item.type == QLatin1String("option") &&
        (item.name == kFontSetting || item.name == kTermFontSetting)) {
        return _fontFamilyPreView(item.name == kFontSetting ? 0 : 1);
    }
    QString text;
    if (item.type == QLatin1String("switch")) {
        // A missing value reads as off here and in the switch itself, so the two agree.
        text = item.boolValue().value_or(false) ? QStringLiteral("开启") : QStringLiteral("关闭");
    } else if (item.type == QLatin1String("number")) {
        text = QStringLiteral("当前值: ") + valueText(item);
    } else if (item.type == QLatin1String("text")) {
        text = valueText(item);
    } else if (item.type == QLatin1String("option")) {
        // "未设置" means that the setting has no list of options. A list in which nothing matches
        // leaves the subtitle empty instead.
        if (!item.options) {
            text = QStringLiteral("未设置");
        } else {
            for (const auto& option : *item.options) {
                // An empty optional equals no id, so a setting without a whole number matches
                // nothing. If two options shared an id, the later one would supply the text.
                if (item.intValue() == option->id) {
                    text = option->tips;
                }
            }
        }
    } else {
        text = QStringLiteral("未知配置类型");
    }
    QLabel* subtitle = pageLabel(text, QStringLiteral("tileSubtitle"));
    subtitle->setStyleSheet(textColor(isDarkThemeModel() ? 0.6 : 1.0));
    return subtitle;
}

// Picks the control by type and returns null for a type it does not know, which tileRow accepts.
QWidget* ConfigsPage::_buildConfigTrailing(const std::shared_ptr<ConfigItem>& item) {
    if (item->type == QLatin1String("switch")) {
        auto* toggle = new ToggleSwitch;
        toggle->setObjectName(QStringLiteral("configSwitch"));
        // Set before the connection is made, so that showing the stored value is not itself stored
        // as a change.
        toggle->setChecked(item->boolValue().value_or(false));
        connect(toggle, &ToggleSwitch::toggled, this,
                [this, name = item->name](bool on) { _store(name, on); });
        return toggle;
    }
    if (item->type == QLatin1String("number") || item->type == QLatin1String("text")) {
        const bool number = item->type == QLatin1String("number");
        QToolButton* edit = tileEditButton(QStringLiteral("configEdit"));
        // The handler shares ownership of the item, which therefore stays valid even if the store
        // replaces its list while the button exists.
        connect(edit, &QToolButton::clicked, this, [this, item, number] {
            runDetached(number ? _showNumberDialog(item) : _showTextDialog(item));
        });
        return edit;
    }
    if (item->type == QLatin1String("option")) {
        auto* choices = new QComboBox;
        choices->setObjectName(QStringLiteral("configOptions"));
        choices->setFrame(false);
        choices->setCursor(Qt::PointingHandCursor);
        for (const auto& option : item->options.value_or(ConfigOptions())) {
            // The box lists each option's name, while the subtitle shows its tips. The id travels
            // as qlonglong, the same type findData is given below, so that the two compare equal.
            choices->addItem(option->name, QVariant::fromValue<qlonglong>(option->id));
        }
        // With ids 1, 2, 3 and the value 2, index 1 is selected. A missing value is looked up as
        // 0, and an id that is not listed gives -1, which leaves the box without a selection.
        choices->setCurrentIndex(
            choices->findData(QVariant::fromValue<qlonglong>(item->intValue().value_or(0))));
        choices->setEnabled(item->options.has_value());
        // activated fires only for a choice by the user, so the setCurrentIndex above stores
        // nothing. It also fires when the current entry is picked again.
        connect(choices, &QComboBox::activated, this, [this, item, choices](int index) {
            _changeOption(*item, choices->itemData(index).toLongLong());
        });
        return choices;
    }
    return nullptr;
}

QWidget* ConfigsPage::_fontFamilyPreView(int kind) {
    // The preview is tied to the page's observable and not to a copy of the family, so a load that
    // finishes later reaches it without a rebuild.
    return new FontPreview(kind == 0 ? fontFamily : fontFamilyTerm);
}

// Starts the update and returns without waiting for it. The tiles are not touched here; they
// change when the settings signal their change.
void ConfigsPage::_store(const QString& name, vesk::Value value) {
    runDetached(_configServiceLogic->updateConfig(name, std::move(value)));
}

void ConfigsPage::_changeOption(const ConfigItem& item, int64_t id) {
    // The store sets the value in memory before it first waits, so the reads below see it.
    _store(item.name, id);
    // Both families are read again whichever option was changed; for an unrelated option this sets
    // the same families once more.
    runDetached(loadFontFamily());
    runDetached(loadFontFamilyTerm());
    if (item.name == kThemeSetting) {
        printLine(QString::number(id));
        // Any id other than the dark one selects the light theme. Setting the model can rebuild
        // the page, which the combo box survives because _build deletes old content later.
        mainThemeModel().set(id == kDarkThemeModel ? kDarkThemeModel : kLightThemeModel);
    }
}

// The item is taken by value so that the waiting coroutine keeps it alive across a rebuild of its
// tile.
QCoro::Task<> ConfigsPage::_showTextDialog(std::shared_ptr<ConfigItem> item) {
    const QPointer<ConfigsPage> self(this);
    const std::optional<QString> text =
        co_await askConfigValue(item->tips, valueText(*item), false);
    // The page may have been closed during the wait, hence the check. An emptied field still
    // counts as an answer and is stored as empty text; a cancel stores nothing.
    if (self && text) {
        self->_store(item->name, text->toStdString());
    }
}

QCoro::Task<> ConfigsPage::_showNumberDialog(std::shared_ptr<ConfigItem> item) {
    const QPointer<ConfigsPage> self(this);
    const std::optional<QString> text = co_await askConfigValue(item->tips, valueText(*item), true);
    // A cancel and a text that yields no number end the same way: nothing is stored and the
    // setting keeps its value.
    const std::optional<int64_t> number = text ? parseConfigNumber(*text) : std::nullopt;
    if (self && number) {
        self->_store(item->name, *number);
    }
}

QCoro::Task<> ConfigsPage::loadFontFamily() {
    return _loadFontChoice(kFontSetting, &fontFamily);
}

QCoro::Task<> ConfigsPage::loadFontFamilyTerm() {
    return _loadFontChoice(kTermFontSetting, &fontFamilyTerm);
}

// The family pointer leads into the page, so it may be used after the wait only once self has been
// checked. The name is taken by value to last as long as the coroutine.
QCoro::Task<> ConfigsPage::_loadFontChoice(QString name, Observable<QString>* family) {
    const QPointer<ConfigsPage> self(this);
    // A share of its own keeps the service alive during the wait, even if the page goes and drops
    // its share.
    const std::shared_ptr<ConfigServiceLogic> configs = _configServiceLogic;
    const std::shared_ptr<ConfigItem> item = co_await configs->loadConfig(name);
    if (!self || !item) {
        co_return;
    }
    // A value outside its list leaves the preview as it was.
    if (const std::optional<QString> chosen = item->chosenFontFamily()) {
        family->set(*chosen);
    }
}

QWidget* ConfigsPage::_highlightSection() {
    QToolButton* edit = tileEditButton(QStringLiteral("highlightEdit"));
    // Each press creates a new settings page for the dialog, so nothing carries over from an
    // earlier one in the widget.
    connect(edit, &QToolButton::clicked, this,
            [] { showNewDialog(new HighlightSettingsPage, HighlightSettingsPage::kDialogWidth); });
    QLabel* subtitle =
        pageLabel(QStringLiteral("用于设置终端的高亮"), QStringLiteral("tileSubtitle"));
    return new SectionCard(
        QStringLiteral("自定义高亮"),
        tileRow(QStringLiteral("自定义高亮"), subtitle, edit, QStringLiteral("highlightTile")));
}

QWidget* ConfigsPage::_qrCodeSection() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("qrCodeRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    _fillQrCodes(row);
    // The row is the context of the connection, so the connection ends when a rebuild deletes the
    // row. The rebuilt section connects its own.
    connect(&_configsLogic->state->qrCodes, &ObservableSignal::changed, row,
            [this, row] { _fillQrCodes(row); });
    return new SectionCard(QStringLiteral("交流群相关"), row);
}

void ConfigsPage::_fillQrCodes(QWidget* row) {
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    // A layout gives up ownership with takeAt, so the item is deleted here; that does not delete
    // its widget, which is hidden at once and deleted later. The stretch from the previous fill is
    // taken too, but has no widget.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    for (const QRCodeModel& code : _configsLogic->state->qrCodes.get()) {
        auto* entry = new QWidget;
        entry->setObjectName(QStringLiteral("qrCodeEntry"));
        auto* column = new QVBoxLayout(entry);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(pageLabel(code.name, QStringLiteral("qrCodeName")));
        column->addWidget(new QrCodePicture(code.url));
        layout->addWidget(entry);
    }
    // Added last at every fill, it keeps the entries together on the left.
    layout->addStretch();
}

QWidget* ConfigsPage::_friendsSection() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("friendsRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    for (const Friend& partner : _configsLogic->state->friends.get()) {
        auto* entry = new QWidget;
        entry->setObjectName(QStringLiteral("friendEntry"));
        auto* column = new QVBoxLayout(entry);
        column->setContentsMargins(0, 0, 0, 0);
        // The picture is chosen for the theme at build time; a theme change rebuilds the page and
        // so picks the other one.
        column->addWidget(
            new PartnerLogo(isDarkThemeModel() ? partner.svgBlack : partner.svgWhite, partner.url));
        column->addWidget(pageLabel(partner.name, QStringLiteral("friendName"), 16, true));
        QLabel* description =
            pageLabel(partner.description, QStringLiteral("friendDescription"), 14);
        description->setStyleSheet(textColor(0.8));
        column->addWidget(description);
        layout->addWidget(entry);
    }
    layout->addStretch();
    return new SectionCard(QStringLiteral("小伙伴们"), row);
}

QWidget* ConfigsPage::_versionSection() {
    QLabel* version =
        pageLabel(_configServiceLogic->state().appVersion.get(), QStringLiteral("tileSubtitle"));
    // The label is both context and target, so the handler cannot run after a rebuild has deleted
    // it.
    connect(&_configServiceLogic->state().appVersion, &ObservableSignal::changed, version,
            [this, version] { version->setText(_configServiceLogic->state().appVersion.get()); });
    auto* check = new QPushButton(QStringLiteral("检查更新"));
    check->setObjectName(QStringLiteral("checkUpdate"));
    check->setProperty("textButton", true);
    check->setCursor(Qt::PointingHandCursor);
    const std::shared_ptr<ConfigsLogic> logic = _configsLogic;
    connect(check, &QPushButton::clicked, this, [logic] { runDetached(logic->checkUpdate(true)); });
    return new SectionCard(
        QStringLiteral("软件版本"),
        tileRow(QStringLiteral("Software Version"), version, check, QStringLiteral("versionTile")));
}

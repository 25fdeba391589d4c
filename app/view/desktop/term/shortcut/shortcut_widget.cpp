/*
 * Draws the key bindings as a scrolling grid of editable cells and sends each edit to the shared
 * TermLogic. rebuild() makes the whole content anew from the current list, using
 * buildShortcutRow() for each cell and buildControlButton() for its modifiers. The controls hold a
 * copy of their binding and its index from the moment they were drawn, and nothing here updates
 * them in place. An edit therefore shows only after the next rebuild(), which the owner has to
 * call.
 */
#include "view/desktop/term/shortcut/shortcut_widget.h"

#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/term/term_logic.h"
#include "view/desktop/term/shortcut/shortcut_colors.h"
#include "view/desktop/term/shortcut/shortcut_key_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBoxPadding = 16;
constexpr int kColumnGap = 16;
constexpr int kRowGap = 8;
constexpr int kCellPadding = 8;
constexpr int kCellGap = 8;
constexpr int kShortcutDescriptionSize = 14;
constexpr int kButtonTextSize = 11;
constexpr int kColumns = 2;
constexpr int kCellAspect = 4;
// A cell of the 800-wide box: its width less the padding and the gap, halved.
constexpr int kCellWidth = (800 - 2 * kBoxPadding - kColumnGap) / kColumns;

// A cell keeps four times its height in width.
class ShortcutCell : public QWidget {
public:
    using QWidget::QWidget;
    // Layouts consult heightForWidth() only when this returns true.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width / kCellAspect; }
    // With the constants above this is (800 - 2 * 16 - 16) / 2 = 376 wide and 376 / 4 = 94 high.
    QSize sizeHint() const override { return {kCellWidth, kCellWidth / kCellAspect}; }
};

// What a binding becomes with one change.
ShortcutModel with(ShortcutModel binding, const std::function<void(ShortcutModel&)>& change) {
    // The parameter is a copy, so the caller's binding stays as it was.
    change(binding);
    return binding;
}

}  // namespace

ShortcutWidget::ShortcutWidget(QWidget* parent)
    : QScrollArea(parent), _logic(InstanceRegistry::findOrPut<TermLogic>()) {
    setObjectName(QStringLiteral("shortcutGrid"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    // The id in this sheet is the object name rebuild() gives the content, so the two have to
    // change together.
    setStyleSheet(QStringLiteral("QScrollArea, #shortcutGridContent { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    rebuild();
}

void ShortcutWidget::rebuild() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("shortcutGridContent"));
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
    grid->setHorizontalSpacing(kColumnGap);
    grid->setVerticalSpacing(kRowGap);
    grid->setAlignment(Qt::AlignTop);
    const QList<ShortcutModel>& bindings = _logic->state->shortcutModels.get();
    for (qsizetype i = 0; i < bindings.size(); ++i) {
        // List order runs left to right, then down: binding 5 goes to row 2, column 1.
        grid->addWidget(buildShortcutRow(i, bindings[i]), int(i / kColumns), int(i % kColumns));
    }
    for (int column = 0; column < kColumns; ++column) {
        // Equal stretch keeps the columns the same width, whatever their descriptions need.
        grid->setColumnStretch(column, 1);
    }
    // The old cells may be handling the click or the key that led here: they go once it is
    // done.
    if (QWidget* old = takeWidget()) {
        // takeWidget() hands the ownership back, so the old content has to be deleted here.
        // Without the take, setWidget() would delete it at once, under the control whose signal is
        // still running.
        old->hide();
        old->deleteLater();
    }
    setWidget(content);
}

// `index` must be the binding's place in the list, as it is what an edit uses to name its target.
// A change in the list's order or length therefore calls for a rebuild before the next edit.
QWidget* ShortcutWidget::buildShortcutRow(qsizetype index, const ShortcutModel& binding) {
    auto* cell = new ShortcutCell;
    cell->setObjectName(QStringLiteral("shortcutRow:") + binding.name);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(kCellPadding, kCellPadding, kCellPadding, kCellPadding);
    column->setSpacing(kCellGap);
    auto* row = new QHBoxLayout;
    row->setSpacing(kCellGap);
    const std::shared_ptr<TermLogic> logic = _logic;
    // Holds the logic itself and not `this`, so that a control's callback doesn't depend on the
    // grid.
    const auto update = [logic, index](ShortcutModel changed) {
        logic->updateShortcutModel(index, std::move(changed));
    };
    row->addWidget(buildControlButton(QStringLiteral("Ctrl"), binding.isCtrlEnabled, [=] {
        // The flip starts from the copy taken when the cell was drawn: a binding drawn with Ctrl
        // on sends Ctrl off. The other fields go along unchanged, since the whole binding is
        // replaced.
        update(with(binding, [](ShortcutModel& b) { b.isCtrlEnabled = !b.isCtrlEnabled; }));
    }));
    row->addWidget(buildControlButton(QStringLiteral("Shift"), binding.isShiftEnabled, [=] {
        update(with(binding, [](ShortcutModel& b) { b.isShiftEnabled = !b.isShiftEnabled; }));
    }));
    row->addWidget(buildControlButton(QStringLiteral("Alt"), binding.isAltEnabled, [=] {
        update(with(binding, [](ShortcutModel& b) { b.isAltEnabled = !b.isAltEnabled; }));
    }));
    // "None" is for display only; the stored key stays empty.
    const QString shown =
        binding.targetKey.isEmpty() ? QStringLiteral("None") : binding.targetKey.toUpper();
    auto* keyBox = new ShortcutKeyBox(shown, [=](const QString& label) {
        // Capturing `label` by reference is enough, because with() runs the change before it
        // returns.
        update(with(binding, [&](ShortcutModel& b) { b.targetKey = label; }));
    });
    keyBox->setObjectName(QStringLiteral("shortcutKey:") + binding.name);
    // The key box takes what the buttons leave: in a cell 376 wide, 376 - 2 * 8 - 3 * 36 - 3 * 8 =
    // 228.
    row->addWidget(keyBox, 1);
    column->addLayout(row);
    auto* description = new QLabel(binding.description);
    QFont font = description->font();
    font.setPixelSize(kShortcutDescriptionSize);
    description->setFont(font);
    description->setStyleSheet(
        QStringLiteral("color: %1;").arg(currentAppTheme().text.bodyColor.name()));
    column->addWidget(description);
    // Takes up the spare height, so the controls and the description stay together at the top.
    column->addStretch(1);
    return cell;
}

QPushButton* ShortcutWidget::buildControlButton(const QString& label, bool on,
                                                const std::function<void()>& tap) {
    auto* button = new QPushButton(label);
    button->setFixedSize(kShortcutControlSize, kShortcutControlSize);
    // A click leaves the keyboard focus with the panel.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("on", on);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: %2px; font-weight: bold;"
                                         " font-size: %3px; padding: 0; }")
                              .arg((on ? kShortcutOnColor : kShortcutOffColor).name())
                              .arg(kShortcutControlRadius)
                              .arg(kButtonTextSize));
    // With the button as context, the connection ends when the button is deleted.
    QObject::connect(button, &QPushButton::clicked, button, tap);
    return button;
}

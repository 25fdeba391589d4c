/*
 * Lays out a back button and a title field, and ties the field to the shared note: typing changes
 * the note's title in memory at once, while leaving the editor is up to the callback.
 */
#include "view/desktop/notes/widget/note_title_bar.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/icons/app_icons.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Clear of the caption buttons at the window's top right.
constexpr int kTitleRightMargin = 130;
constexpr int kTitleIconSize = 24;

}  // namespace

NoteTitleBar::NoteTitleBar(std::shared_ptr<NoteModel> note, std::function<void()> back,
                           QWidget* parent)
    : QWidget(parent), _back(new QToolButton(this)), _title(new QLineEdit(this)) {
    const AppTheme theme = currentAppTheme();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, kTitleRightMargin, 8);
    _back->setObjectName(QStringLiteral("noteBack"));
    _back->setIcon(coloredIcon(AppIcon::ArrowBack, theme.iconColor, kTitleIconSize));
    _back->setIconSize(QSize(kTitleIconSize, kTitleIconSize));
    _back->setAutoRaise(true);
    _back->setCursor(Qt::PointingHandCursor);
    // The callback is connected without a test for emptiness, so it has to hold a function.
    connect(_back, &QToolButton::clicked, this, std::move(back));
    layout->addWidget(_back);

    _title->setObjectName(QStringLiteral("noteTitle"));
    _title->setPlaceholderText(QStringLiteral("输入标题"));
    _title->setText(note->title);
    _title->setStyleSheet(QStringLiteral("QLineEdit, QLineEdit:focus { border: none; background: "
                                         "transparent; font-size: %1px; }")
                              .arg(theme.appBar.titleSize));
    // Connected after setText, so filling the field does not write to the note. The closure holds
    // a share of the note, which therefore lives at least as long as this connection.
    connect(_title, &QLineEdit::textChanged, this,
            [note](const QString& text) { note->title = text; });
    layout->addWidget(_title, 1);
}

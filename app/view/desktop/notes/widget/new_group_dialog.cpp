/*
 * Builds a small form, hands it to a dialog card and wires both the button and Return in the field
 * to one submit step. The overlay that the card opens is the context of both connections, so they
 * end with it.
 */
#include "view/desktop/notes/widget/new_group_dialog.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/overlays/dialog_card.h"
#include "view/common/overlays/modal_overlay.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void showNewGroupDialog(std::function<void(const QString& name)> confirmed) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("分组名称"), body));
    auto* name = new QLineEdit(body);
    name->setObjectName(QStringLiteral("groupName"));
    name->setMinimumWidth(280);
    layout->addWidget(name);
    auto* confirm = new QPushButton(QStringLiteral("确认"), body);
    confirm->setCursor(Qt::PointingHandCursor);
    layout->addWidget(confirm, 0, Qt::AlignRight);

    DialogContent content;
    content.title = QStringLiteral("新建分组");
    content.body = body;
    content.surface = currentAppTheme().scaffoldBackground;
    ModalOverlay* overlay = openDialogCard(std::move(content));
    // Without an overlay nothing is wired, and `confirmed` is never called.
    if (overlay == nullptr) {
        return;
    }
    name->setFocus();
    const auto submit = [overlay, name, confirmed = std::move(confirmed)] {
        // The text is not trimmed, so a name of spaces alone passes.
        if (name->text().isEmpty()) {
            return;
        }
        confirmed(name->text());
        overlay->finish(0);
    };
    QObject::connect(confirm, &QPushButton::clicked, overlay, submit);
    QObject::connect(name, &QLineEdit::returnPressed, overlay, submit);
}

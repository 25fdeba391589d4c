/*
 * Refills a combo box and picks its entry by data value, not by label.
 */
#include "view/desktop/notes/group_choices.h"

#include <QComboBox>
#include <QSignalBlocker>

void fillGroupChoices(QComboBox* choices, const QString& allLabel,
                      const QList<std::shared_ptr<NoteGroupModel>>& groups,
                      const QString& selected) {
    // clear, addItem and setCurrentIndex stay silent; findData yields -1 for an unknown id, which
    // selects nothing.
    const QSignalBlocker quiet(choices);
    choices->clear();
    choices->addItem(allLabel, QStringLiteral("all"));
    for (const auto& group : groups) {
        choices->addItem(group->name, group->id);
    }
    choices->setCurrentIndex(
        choices->findData(selected.isEmpty() ? QStringLiteral("all") : selected));
}

#pragma once
// The drop-down lists of note groups: first the value "all" under a label of the caller's,
// then one entry per group (its id, its name) in the group store's order. The entry of
// `selected` ("all" when empty) is chosen; a value that matches no entry chooses none, and
// the list shows its placeholder.

#include "core/model/records/note_group_model.h"

#include <QList>

#include <memory>

class QComboBox;

void fillGroupChoices(QComboBox* choices, const QString& allLabel,
                      const QList<std::shared_ptr<NoteGroupModel>>& groups,
                      const QString& selected);

/*
 * Stores fields with their checks and, on validation, gives each living field its first failing
 * message or clears the old one.
 */
#include "view/common/form/form_handle.h"

#include "view/common/form/form_field.h"

void FormHandle::add(FormField* field, QList<FieldCheck> checks) {
    _entries.append({field, std::move(checks)});
}

bool FormHandle::validate() {
    bool passed = true;
    for (const Entry& entry : _entries) {
        // The guarded pointer turns null once its field is destroyed.
        if (!entry.field) {
            continue;
        }
        std::optional<QString> message;
        for (const FieldCheck& check : entry.checks) {
            if (check.fails()) {
                message = check.message;
                break;
            }
        }
        entry.field->setMessage(message);
        // There is no early exit, as later fields need their messages updated too.
        passed = passed && !message;
    }
    return passed;
}

FieldCheck requireText(const FormField* field, QString message) {
    return {[field] { return field->text().isEmpty(); }, std::move(message)};
}

// Both pointers are captured plainly, so both fields must be alive whenever the check runs.
FieldCheck requireSame(const FormField* field, const FormField* other, QString message) {
    return {[field, other] { return field->text() != other->text(); }, std::move(message)};
}

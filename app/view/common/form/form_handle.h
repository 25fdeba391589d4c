#pragma once
// The handle of a form: every field's checks, run together when the form is submitted
// (never while typing). A field's checks run in order and the first that fails gives the
// message under the field; the messages stay until the next run.
//
//   FormHandle form;
//   form.add(password, {{[&] { return password->text().isEmpty(); }, "请输入密码"},
//                       {[&] { return password->text() != repeat->text(); }, "两次..."}});
//   if (!form.validate()) { return; }   // the messages show under the fields

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class FormField;

struct FieldCheck {
    std::function<bool()> fails;
    QString message;
};

class FormHandle {
public:
    void add(FormField* field, QList<FieldCheck> checks);
    // Runs every field's checks and shows their messages; true when no field failed.
    bool validate();

private:
    struct Entry {
        QPointer<FormField> field;
        QList<FieldCheck> checks;
    };
    QList<Entry> _entries;
};

// The check of a field that must not be empty (blanks count as text).
FieldCheck requireText(const FormField* field, QString message);
// The check of two fields that must hold the same text, character for character.
FieldCheck requireSame(const FormField* field, const FormField* other, QString message);

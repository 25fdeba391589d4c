/*
 * Supplies the building blocks of the e-mail-code forms and the end of their submissions. A
 * derived constructor calls the add helpers in screen order; each puts its gap before its item,
 * and addPasswordPair also registers its own checks with the form. submit is awaited by the
 * derived form's coroutine and turns the reply into a toast, or into an exception when there is
 * none.
 */
#include "view/desktop/login/widget/email_code_form.h"

#include "common/ui_feedback.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/http/api/reply_envelope.h"
#include "view/common/icons/app_icons.h"
#include "view/desktop/login/widget/email_code_button.h"
#include "view/desktop/seams/page_navigation.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <stdexcept>

namespace {

constexpr int kFormFieldGap = 16;
constexpr int kCodeButtonGap = 10;
constexpr int kCodeButtonWidth = 130;
constexpr int kSubmitRadius = 16;
constexpr int kSubmitRefusedMilliseconds = 3000;

std::runtime_error noReplyError(const QString& action) {
    return std::runtime_error(action.toStdString() + ": the request got no reply");
}

}  // namespace

EmailCodeForm::EmailCodeForm(QWidget* parent) : AccountPage(parent) {}

FormField* EmailCodeForm::addFormField(const QString& hint, FormField::Echo echo) {
    addGap(kFormFieldGap);
    return addField(hint, echo);
}

EmailCodeForm::CodeRow EmailCodeForm::addCodeRow(const QString& hint, const FormField* address) {
    auto* field = new FormField(hint, FormField::Echo::Shown, column());
    // The lambda keeps only the pointer, so the address field must be created before this call and
    // outlive the button.
    auto* button = new EmailCodeButton([address] { return address->text(); }, column());
    // The button takes the height of the edit, not of the whole field, and AlignTop keeps it at
    // the top of the row if the field grows taller. Of a row 400 wide, the field gets 400 - 10 -
    // 130 = 260.
    button->setFixedSize(kCodeButtonWidth, field->edit()->height());
    auto* row = new QHBoxLayout;
    row->setSpacing(kCodeButtonGap);
    row->addWidget(field, 1);
    row->addWidget(button, 0, Qt::AlignTop);
    addGap(kFormFieldGap);
    addLayout(row);
    return {field, button};
}

EmailCodeForm::PasswordPair EmailCodeForm::addPasswordPair() {
    FormField* password = addFormField(QStringLiteral("密码"), FormField::Echo::Hidden);
    FormField* repeat = addFormField(QStringLiteral("确认密码"), FormField::Echo::Hidden);
    const QString differ = QStringLiteral("两次密码不一致，请确认密码");
    // The comparison is registered in both directions, so each of the two fields carries the
    // mismatch message, listed after its own check for text.
    _form.add(password, {requireText(password, QStringLiteral("请输入密码")),
                         requireSame(password, repeat, differ)});
    _form.add(repeat, {requireText(repeat, QStringLiteral("请输入确认密码")),
                       requireSame(repeat, password, differ)});
    return {password, repeat};
}

QPushButton* EmailCodeForm::addSubmitAndBack(const QString& text) {
    // 16 + 8 = 24 pixels set the submit button further off than the fields stand from each other.
    addGap(kFormFieldGap + 8);
    _submit = addWideButton(text, QStringLiteral("Extended"));
    _submit->setObjectName(QStringLiteral("submitButton"));
    const AppTheme theme = currentAppTheme();
    _submit->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; "
                                          "border-radius: %3px; font-weight: bold; }")
                               .arg(theme.floatingActionButton.foreground.name(),
                                    theme.floatingActionButton.background.name())
                               .arg(kSubmitRadius));

    auto* back = new QPushButton(coloredIcon(AppIcon::Login, Qt::white, 18), QStringLiteral("登录"),
                                 column());
    back->setObjectName(QStringLiteral("backToLogin"));
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QPushButton::clicked, this, [this] {
        if (PageNavigation* navigator = PageNavigation::of(this)) {
            navigator->pop();
        }
    });
    auto* row = new QHBoxLayout;
    row->addWidget(back);
    row->addStretch();
    addGap(kFormFieldGap);
    addLayout(row);
    return _submit;
}

QCoro::Task<> EmailCodeForm::submit(UserApi::Reply request, SubmitToasts toasts) {
    const std::optional<OrderedJson> reply = co_await std::move(request);
    // Thrown to the awaiting coroutine before anything reads the reply; the login page shows a
    // toast in the same case.
    if (!reply) {
        throw noReplyError(toasts.refusedTitle);
    }
    if (isSuccessReply(reply)) {
        showToastFlat(toasts.acceptedTitle, toasts.acceptedText, ToastKind::Success,
                      toasts.acceptedMilliseconds);
    } else {
        showToastFlat(toasts.refusedTitle, replyMessage(reply), ToastKind::Error,
                      kSubmitRefusedMilliseconds);
    }
}

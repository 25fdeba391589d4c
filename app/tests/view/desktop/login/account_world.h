#pragma once
// The account screens' world: the record services over the test's database and secret
// service, the service API at the local HTTP server, toasts recorded, timers on a test
// clock, and the main layout (side menu and page area) at the window's size with the
// login page in its page area.

#include "event_loop.h"
#include "manual_timer_source.h"
#include "qt_printers.h"
#include "service_world.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/theme/theme_style.h"
#include "core/http/http_service.h"
#include "core/index/index_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "core/menu/menu_logic.h"
#include "view/common/form/form_field.h"
#include "view/common/overlays/overlay_host.h"
#include "view/desktop/index/index_navigator.h"
#include "view/desktop/index/index_page.h"
#include "view/desktop/login/login_page.h"
#include "view/desktop/login/widget/email_code_button.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>

#include <memory>

class AccountWorld : public ServiceWorld {
protected:
    void SetUp() override {
        ServiceWorld::SetUp();
        mainThemeModel().set(kDarkThemeModel);
        applyAppTheme(CustomAppTheme::darkTheme());
        clock = std::make_shared<ManualTimerSource>();
        TimerSource::install(clock);
        users = InstanceRegistry::findOrPut<UserServiceLogic>();
        // Start-up builds the service client before the first page.
        httpService();
        index = std::make_unique<IndexPage>();
        index->resize(1300, 800);
        setOverlayHost(index.get());
        index->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(index.get()));
        openLogin();
        // What the pages behind the login page scheduled (the settings lists' first load)
        // runs now and is not the account screens' to count.
        clock->advance(std::chrono::seconds(10));
        otherTimers = clock->pendingCount();
    }
    void TearDown() override {
        index.reset();
        setOverlayHost(nullptr);
        settle();
        TimerSource::install(nullptr);
        users.reset();
        ServiceWorld::TearDown();
    }

    void openLogin() {
        InstanceRegistry::findOrPut<IndexLogic>()->navigate(QStringLiteral("/login"));
    }
    IndexNavigator* navigator() const { return index->navigator(); }
    QWidget* top() const { return navigator()->page(); }
    template <class Page>
    Page* topAs() const {
        return qobject_cast<Page*>(top());
    }
    // A new form pushed over the page area's top page, as the login page opens one.
    template <class Form>
    Form* push() {
        auto* form = Form::createState();
        navigator()->push(form);
        return form;
    }
    LoginPage* login() const { return topAs<LoginPage>(); }
    QString pageClass() const { return QString(top()->metaObject()->className()); }

    // Keys for ASCII, an input method's commit for the rest, as Chinese text arrives.
    static void type(FormField* field, const QString& text) {
        QLineEdit* edit = field->edit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClicks(edit, QString(c));
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(edit, &commit);
            }
        }
    }
    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static QStringList messages(const QList<FormField*>& fields) {
        QStringList texts;
        for (const FormField* field : fields) {
            texts.append(field->message());
        }
        return texts;
    }
    // Waits until the server has logged `count` requests to the route.
    bool requested(const char* method, const char* path, std::size_t count = 1) {
        return spinUntil([&] { return server.requests(method, path).size() >= count; }, 30000);
    }
    QStringList toasts() const {
        QStringList lines;
        for (const RecordedFeedback& toast : feedback->recorded("toast")) {
            lines.append(QStringLiteral("%1/%2/%3/%4")
                             .arg(toast.title, toast.text)
                             .arg(int(toast.toastKind))
                             .arg(toast.displayMilliseconds));
        }
        return lines;
    }
    bool toasted(int count = 1) {
        return spinUntil([&] { return feedback->recorded("toast").size() >= count; }, 30000);
    }

    // The account screens' own timers that have a call pending.
    int accountTimers() const { return clock->pendingCount() - otherTimers; }
    // Requests to the account endpoints.
    std::size_t accountRequests() const {
        std::size_t count = 0;
        for (const auto& request : server.requests()) {
            count += request.path.rfind("/user", 0) == 0;
        }
        return count;
    }

    std::shared_ptr<ManualTimerSource> clock;
    int otherTimers = 0;
    std::shared_ptr<UserServiceLogic> users;
    std::unique_ptr<IndexPage> index;
};

inline QString errorToast(const QString& title, const QString& text, int ms = 3000) {
    return QStringLiteral("%1/%2/%3/%4").arg(title, text).arg(int(ToastKind::Error)).arg(ms);
}
inline QString successToast(const QString& title, const QString& text, int ms) {
    return QStringLiteral("%1/%2/%3/%4").arg(title, text).arg(int(ToastKind::Success)).arg(ms);
}

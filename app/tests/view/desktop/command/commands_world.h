#pragma once
// The quick commands' test world on top of a terminal world: the service API pointed at the
// local HTTP server (which answers the market's first page and categories unless a test
// says otherwise), the command store started, and a shown window in which the panel, its
// dialogs and its toasts show.

#include "event_loop.h"
#include "qt_printers.h"
#include "term_world.h"

#include "core/command_market/command_market_logic.h"
#include "core/commands/command_logic.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "core/model/records/user_model.h"
#include "testing/test_http_server.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/overlay_host.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// One market entry as the service sends it, every key present.
inline std::string marketRecord(const std::string& id, const std::string& title,
                                const std::string& content, bool myself = false, bool use = false,
                                int useNum = 3) {
    return R"({"id":")" + id + R"(","parentId":0,"userId":9,"classId":2,"title":")" + title +
           R"(","remark":"r )" + id + R"(","content":")" + content +
           R"(","share":1,"score":0,"useNum":)" + std::to_string(useNum) +
           R"(,"likeNum":0,"createTime":"2024-01-01 10:00:00","updateTime":"2024-02-03 04:05:06",)"
           R"("deleted":0,"commandClassName":"c","like":false,"use":)" +
           (use ? "true" : "false") + R"(,"myself":)" + (myself ? "true" : "false") +
           R"(,"userName":"bob","syncCommandId":"sync-)" + id + R"("})";
}

inline std::string pageReply(const std::string& records, int total) {
    return R"({"success":true,"code":"200","message":"ok","data":{"records":[)" + records +
           R"(],"total":)" + std::to_string(total) + "}}";
}

inline const std::string kClassesReply =
    R"({"success":true,"code":"200","message":"ok","data":[)"
    R"({"id":7,"name":"网络","userId":null,"sort":1,"createTime":"t","updateTime":"t"},)"
    R"({"id":8,"name":"文件","userId":3,"sort":2,"createTime":"t","updateTime":"t"}]})";

template <class World>
class CommandsWorldOf : public World {
protected:
    void SetUp() override {
        World::SetUp();
        if (::testing::Test::IsSkipped()) {
            return;
        }
        setenv("KORVANE_SERVICE_URL", server.baseUrl().c_str(), 1);
        server.on("GET", "/command-class/list", testing_support::HttpReply::json(kClassesReply));
        server.on("GET", "/command/page", testing_support::HttpReply::json(pageReply("", 0)));
        commands = this->template start<CommandServiceLogic>(
            [](CommandServiceLogic& service) { return service.state().commands.get().isEmpty(); });
        World::settle();
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("commandsWindow"));
        window->resize(1300, 800);
        new QVBoxLayout(window.get());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        setOverlayHost(window.get());
    }

    void TearDown() override {
        window.reset();
        setOverlayHost(nullptr);
        World::settle();
        unsetenv("KORVANE_SERVICE_URL");
        commands.reset();
        World::TearDown();
    }

public:
    void signIn() {
        auto user = std::make_shared<UserModel>(1);
        user->id = "u1";
        user->token = "tok-1";
        runTask(InstanceRegistry::findOrPut<UserServiceLogic>()->addUser(user));
    }

    std::shared_ptr<CommandModel> storeCommand(const QString& id, const QString& name,
                                               const QString& code,
                                               const QString& groupId = kRootCommandGroupId) {
        auto command =
            std::make_shared<CommandModel>(id, name, code, CommandModel::parseCodeParams(code),
                                           QStringLiteral("2024-01-01 00:00:00"), groupId);
        runTask(commands->addCommand(command));
        runTask(commands->fetchCommandByGroupId(
            InstanceRegistry::findOrPut<CommandLogic>()->state->currentGroupId.get()));
        return command;
    }
    std::shared_ptr<CommandGroupModel> storeGroup(const QString& id, const QString& name) {
        auto group =
            std::make_shared<CommandGroupModel>(id, name, QStringLiteral("2024-01-01 00:00:00"));
        runTask(commands->addCommandGroup(group));
        return group;
    }

    // The dialog of the topmost modal overlay of the window, or null.
    QWidget* topDialog() const {
        QWidget* top = nullptr;
        for (ModalOverlay* overlay : window->findChildren<ModalOverlay*>()) {
            if (overlay->isVisible()) {
                top = overlay->dialog();
            }
        }
        return top;
    }
    template <class Dialog>
    Dialog* dialogOf() const {
        return qobject_cast<Dialog*>(topDialog());
    }
    // What a label shows, as Qt's accessibility reads it: text a label takes for rich text
    // comes out as the characters it lays out, markup gone.
    static QString shownText(QLabel* label) {
        if (label == nullptr) {
            return QStringLiteral("<no label>");
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
        return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<no access>");
    }

    // Lets deleted widgets go.
    static void flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // "title:text" of the toasts so far, but the notice of a missing secret service, which
    // only a run outside the peers' fixture shows.
    QStringList toasts() const {
        QStringList texts;
        for (const RecordedFeedback& item : World::feedback->recorded("toast")) {
            if (item.title != QStringLiteral("密钥服务不可用")) {
                texts.append(item.title + ":" + item.text);
            }
        }
        return texts;
    }

    // The queries of the market's page requests so far, in order.
    std::vector<std::string> pageQueries() const {
        std::vector<std::string> queries;
        for (const testing_support::HttpRequestRecord& request :
             server.requests("GET", "/command/page")) {
            queries.push_back(request.query);
        }
        return queries;
    }

    testing_support::TestHttpServer server;
    std::shared_ptr<CommandServiceLogic> commands;
    std::unique_ptr<QWidget> window;
};

using CommandsWorld = CommandsWorldOf<TermWorld>;

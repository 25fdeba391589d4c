#pragma once
// The record services' test world with the service API pointed at a local HTTP server and
// the user feedback recorded.

#include "scripted_ui_feedback.h"
#include "store_world.h"
#include "testing/test_http_server.h"

#include <cstdlib>
#include <memory>

class ServiceWorld : public StoreWorld {
protected:
    void SetUp() override {
        StoreWorld::SetUp();
        setenv("KORVANE_SERVICE_URL", server.baseUrl().c_str(), 1);
        feedback = ScriptedUiFeedback::install();
    }
    void TearDown() override {
        unsetenv("KORVANE_SERVICE_URL");
        StoreWorld::TearDown();
    }

    testing_support::TestHttpServer server;
    std::shared_ptr<ScriptedUiFeedback> feedback;
};

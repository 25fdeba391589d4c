#include "testing/private_home.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Before Qt starts: widgets render offscreen unless a test runs under a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    testing_support::installTestEnvironment(argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

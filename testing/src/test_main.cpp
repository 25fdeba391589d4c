/*
 * Prepares the test environment before any test runs, then returns GoogleTest's result.
 */
#include "testing/private_home.h"

int main(int argc, char** argv) {
    testing_support::installTestEnvironment(argc, argv);
    return RUN_ALL_TESTS();
}

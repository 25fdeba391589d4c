// The second process of the tests:
//   vesk_test_helper hold <folder> <box>   opens the box, prints "ready", keeps it open
//                                          until its input closes, then closes it
//   vesk_test_helper compact <folder>      writes a box with obsolete frames and compacts it

#include "vesk/vesk.h"

#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>

namespace {

void waitForInputToClose() {
    char ch;
    while (::read(0, &ch, 1) > 0) {
    }
}

int hold(const std::string& folder, const std::string& name) {
    vesk::Vesk().init(folder);
    auto box = vesk::Vesk().openBox<vesk::Value>(name);
    std::cout << "ready" << std::endl;
    waitForInputToClose();
    box->close();
    return 0;
}

int compact(const std::string& folder) {
    vesk::Vesk().init(folder);
    auto box = vesk::Vesk().openBox<vesk::Value>("traced");
    for (int i = 0; i < 5; ++i) {
        box->put("key", i);
    }
    box->compact();
    box->close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "hold" && argc == 4) {
            return hold(argv[2], argv[3]);
        }
        if (command == "compact" && argc == 3) {
            return compact(argv[2]);
        }
    } catch (const std::exception& error) {
        std::cout << "failed: " << error.what() << std::endl;
        return 1;
    }
    std::cerr << "usage: vesk_test_helper hold <folder> <box> | compact <folder>" << std::endl;
    return 2;
}

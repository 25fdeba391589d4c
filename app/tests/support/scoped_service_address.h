#pragma once
// The service's base address for the pages built while it lives, the earlier one put back
// afterwards: other tests of the same program keep a service client for the whole run.

#include <cstdlib>
#include <optional>
#include <string>

class ScopedServiceAddress {
public:
    explicit ScopedServiceAddress(const std::string& address) {
        if (const char* before = std::getenv("KORVANE_SERVICE_URL")) {
            _before = before;
        }
        setenv("KORVANE_SERVICE_URL", address.c_str(), 1);
    }
    ~ScopedServiceAddress() {
        if (_before) {
            setenv("KORVANE_SERVICE_URL", _before->c_str(), 1);
        } else {
            unsetenv("KORVANE_SERVICE_URL");
        }
    }
    ScopedServiceAddress(const ScopedServiceAddress&) = delete;
    ScopedServiceAddress& operator=(const ScopedServiceAddress&) = delete;

private:
    std::optional<std::string> _before;
};

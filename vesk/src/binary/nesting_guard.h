#pragma once
// Counts how deep the codec is inside nested values and fails past `kMaxNesting`, so that
// neither encoding nor decoding a value can exhaust the stack.

#include "vesk/binary/binary_writer.h"
#include "vesk/vesk_error.h"

#include <string>

namespace vesk {

class NestingGuard {
public:
    NestingGuard(int& depth, const char* operation) : _depth(depth) {
        if (++_depth > kMaxNesting) {
            --_depth;
            throw VeskError(std::string(operation) + ", values are nested more than " +
                            std::to_string(kMaxNesting) + " levels deep.");
        }
    }
    ~NestingGuard() { --_depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& _depth;
};

}  // namespace vesk

#pragma once
// What the open of a damaged box file did about the damage, for the application to record.

#include <cstdint>
#include <string>

namespace vesk {

struct BoxRecovery {
    // The box's name, in lower case.
    std::string box;
    // The box file.
    std::string path;
    // The copy of the whole file as it was before the open rewrote it; empty when only what
    // an append cut short was cut off the end, which was never a whole frame.
    std::string damagedCopy;
    // The bytes that held no readable frame and are no longer in the box file.
    int64_t droppedBytes = 0;
};

}  // namespace vesk

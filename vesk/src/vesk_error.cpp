/*
 * Builds the exception texts: what() carries the "VeskError: " prefix, while the bare message is
 * kept beside it.
 */
#include "vesk/vesk_error.h"

#include <cstring>

namespace vesk {

VeskError::VeskError(const std::string& message)
    : std::runtime_error("VeskError: " + message), _message(message) {}

// Reads, for example: Cannot open "a.vesk": No such file or directory.
FileSystemError::FileSystemError(const std::string& operation, const std::string& path,
                                 int errorNumber)
    : VeskError(operation + " \"" + path + "\": " + std::strerror(errorNumber)),
      _errorNumber(errorNumber) {}

RangeError::RangeError() : std::out_of_range(kMessage) {}

}  // namespace vesk

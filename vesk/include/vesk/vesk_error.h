#pragma once
// The errors the box database raises. Every failure of its own is a `VeskError` with one
// message text; a failing file operation is a `FileSystemError` (a `VeskError` too, so one
// catch covers every box operation). Decoding past the end of a frame is the one exception:
// a `RangeError` "Not enough bytes available.". Errors thrown by a record adapter pass
// through unchanged.

#include <stdexcept>
#include <string>

namespace vesk {

class VeskError : public std::runtime_error {
public:
    explicit VeskError(const std::string& message);

    // The text without the "VeskError: " that what() puts in front of it.
    const std::string& message() const { return _message; }

private:
    std::string _message;
};

class FileSystemError : public VeskError {
public:
    // `operation` names what failed ("Cannot write"), `path` the file, `errorNumber` the errno.
    FileSystemError(const std::string& operation, const std::string& path, int errorNumber);

    int errorNumber() const { return _errorNumber; }

private:
    int _errorNumber;
};

class RangeError : public std::out_of_range {
public:
    RangeError();

    static constexpr const char* kMessage = "Not enough bytes available.";
};

}  // namespace vesk

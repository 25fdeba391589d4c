#pragma once
// Frames written out by hand, byte for byte, for the tests of the box file and its backend:
// put("a", true), delete("a") and put(7, 42).

#include <string>

namespace vesk::test {

inline const std::string kPutA = "0d 00 00 00 01 01 61 03 01 6e 7f a5 87";
inline const std::string kDeleteA = "0b 00 00 00 01 01 61 3c 81 07 bd";
inline const std::string kPut7 =
    "16 00 00 00 00 07 00 00 00 01 00 00 00 00 00 00 45 40 1b c7 1e d6";

}  // namespace vesk::test

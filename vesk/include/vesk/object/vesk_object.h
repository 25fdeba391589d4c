#pragma once
// The base of every application record that a box stores. Records are shared objects
// (std::make_shared) with no copy of their own: two records are the same only when they
// are the same object.

namespace vesk {

class VeskObject {
public:
    VeskObject() = default;
    VeskObject(const VeskObject&) = delete;
    VeskObject& operator=(const VeskObject&) = delete;
    virtual ~VeskObject() = default;
};

}  // namespace vesk

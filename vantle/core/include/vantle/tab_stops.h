#pragma once
// The terminal's tab stops: one flag for each of the columns 0..1023, set every 8 columns
// at first. Columns from 1024 on never have a stop.

#include <bitset>
#include <optional>

namespace vantle {

class TabStops {
public:
    static constexpr int kColumns = 1024;

    TabStops();

    void setStop(int column);
    void clearStop(int column);
    bool hasStop(int column) const;
    // The first column c with after < c < min(limit, 1024) that has a stop, or none.
    std::optional<int> nextStop(int after, int limit) const;
    // The last column c with 0 <= c < before that has a stop, or none.
    std::optional<int> previousStop(int before) const;
    void clearAll();

private:
    std::bitset<kColumns> _stops;
};

}  // namespace vantle

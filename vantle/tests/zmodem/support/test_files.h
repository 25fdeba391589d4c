#pragma once
// Files for transfer tests: random content written in pieces (never held whole) and their
// SHA-256.

#include <cstdint>
#include <filesystem>
#include <string>

namespace vantle::testing {

void writeRandomFile(const std::filesystem::path& path, uint64_t size, uint32_t seed);
std::string sha256Of(const std::filesystem::path& path);

}  // namespace vantle::testing

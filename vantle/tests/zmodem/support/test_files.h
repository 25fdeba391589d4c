#pragma once
// Files for transfer tests: random content written in pieces (never held whole), their SHA-256,
// and the process's resident memory.

#include <cstdint>
#include <filesystem>
#include <string>

namespace vantle::testing {

void writeRandomFile(const std::filesystem::path& path, uint64_t size, uint32_t seed);
std::string sha256Of(const std::filesystem::path& path);

// VmRSS and VmHWM of this process, in bytes.
uint64_t residentBytes();
uint64_t peakResidentBytes();
// Starts the peak over from the current size.
void resetPeakResident();

}  // namespace vantle::testing

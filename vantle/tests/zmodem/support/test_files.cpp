/*
 * Fills files with pseudo-random bytes and turns a file's content into a hex SHA-256, so that two
 * copies can be compared by their digests. Both work through one fixed-size buffer, whatever the
 * size of the file.
 */
#include "test_files.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <random>
#include <vector>

namespace vantle::testing {
void writeRandomFile(const std::filesystem::path& path, uint64_t size, uint32_t seed) {
    std::ofstream file(path, std::ios::binary);
    std::mt19937_64 random(seed);
    std::vector<uint64_t> piece(64 * 1024 / sizeof(uint64_t));
    while (size > 0) {
        for (auto& word : piece) {
            word = random();
        }
        // The last piece is cut to what remains: a size of 100000 writes 65536 bytes, then 34464.
        const auto length = static_cast<std::streamsize>(std::min<uint64_t>(size, 64 * 1024));
        file.write(reinterpret_cast<const char*>(piece.data()), length);
        size -= static_cast<uint64_t>(length);
    }
}

std::string sha256Of(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // This text can never equal a hex digest, so a missing file does not match an existing
        // one.
        return "missing " + path.string();
    }
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    std::vector<char> piece(256 * 1024);
    while (file.read(piece.data(), static_cast<std::streamsize>(piece.size())) ||
           file.gcount() > 0) {
        EVP_DigestUpdate(context.get(), piece.data(), static_cast<size_t>(file.gcount()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xA7 becomes "a7".
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0F]);
    }
    return text;
}

}  // namespace vantle::testing

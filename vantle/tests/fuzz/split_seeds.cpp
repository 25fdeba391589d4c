// Cuts files into pieces of a fixed size, for fuzz seeds that stay short.
// Usage: split_seeds <output folder> <piece size> <file>...

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: split_seeds <output folder> <piece size> <file>...\n";
        return 2;
    }
    const std::filesystem::path output = argv[1];
    const size_t pieceSize = std::strtoul(argv[2], nullptr, 10);
    // The output folder is emptied first, so that no pieces of an earlier run stay among the new
    // ones. A source file must therefore not lie inside it.
    std::filesystem::remove_all(output);
    std::filesystem::create_directories(output);
    for (int index = 3; index < argc; ++index) {
        const std::filesystem::path source = argv[index];
        std::ifstream in(source, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), {}};
        // A file that did not open has failed without reaching its end and stops the run; an empty
        // file passes and gives no piece.
        if (!in.good() && !in.eof()) {
            std::cerr << "split_seeds: cannot read " << source << "\n";
            return 1;
        }
        for (size_t at = 0, piece = 0; at < content.size(); at += pieceSize, ++piece) {
            const auto name = source.stem().string() + "-" + std::to_string(piece);
            // The last piece may be shorter: 2500 bytes of a.vt at size 1024 become a-0 and a-1 of
            // 1024 bytes and a-2 of 452.
            std::ofstream(output / name, std::ios::binary) << content.substr(at, pieceSize);
        }
    }
    return 0;
}

// A hexdump's bytes as a C array, for embedding: words of one or two digits between any white
// space (`od -An -v -tx1`, "de ad be ef"), read from standard input a line at a time and written
// out as they come, so that the first bad line stops it before the rest is read:
//   od -An -v -tx1 logo.png | hexdump_to_array logo
// The words go straight into an array of bytes: each must fit one, so "100" stops it, and so do
// the 60-digit lines of `xxd -p` (examples/unxxd.cpp reads those). od without -v writes a "*" for
// repeated lines, which stops it too.
#include <hexrace/parse.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "lines.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const char* const name = argc > 1 ? argv[1] : "data";
    std::string line;
    std::vector<unsigned char> bytes;
    std::size_t written = 0;
    std::size_t number = 0;
    for (Line read; (read = read_line(std::cin, line)) != Line::kEnd;) {
        ++number;
        if (read == Line::kTooLong) {
            std::cerr << "hexdump_to_array: line " << number << ": too long for a hexdump\n";
            return 1;
        }
        bytes.resize(line.size() / 2 + 1);
        const hexrace::HexListResult result = hexrace::parse_hex_words(
            line.data(), line.data() + line.size(), bytes.data(), bytes.size());
        if (result.ec != std::errc{}) {
            std::cerr << "hexdump_to_array: line " << number << ", byte "
                      << result.ptr - line.data() + 1 << " (" << shown(*result.ptr) << "): "
                      << (result.ec == std::errc::result_out_of_range
                              ? "a word too large for a byte"
                              : "no hexadecimal word")
                      << '\n';
            return 1;
        }
        for (std::size_t i = 0; i < result.count; ++i, ++written) {
            if (written == 0) {
                std::printf("const unsigned char %s[] = {", name);
            }
            std::printf("%s0x%02x,", written % 12 == 0 ? "\n    " : " ", bytes[i]);
        }
    }
    if (number == 0 || written == 0) {  // C has no array of no elements
        std::cerr << "hexdump_to_array: " << (number == 0 ? "no input" : "no bytes to write")
                  << '\n';
        return 1;
    }
    std::printf("\n};\nconst unsigned int %s_size = %zu;\n", name, written);
    return 0;
}

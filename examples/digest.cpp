// The digests of `sha256sum` output as bytes, and back as upper-case text:
//   sha256sum *.txt | digest
// Each line is 64 digits, two spaces (or a space and "*" for binary mode) and the file name: the
// digest is the first 64 bytes, decoded whole. A name with a "\" or a line end in it makes
// sha256sum start its line with a "\" and write those as "\\" and "\n": the digest then comes
// after that "\", and the name is unescaped. The first line that is not so stops it, with the
// byte at fault, before the rest is read.
#include <hexrace/bytes.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iostream>
#include <string>

#include "lines.h"

// The digest and the name of a line; where the line is not so, the byte at fault (its end, where
// it ends too soon).
const char* read_digest(const std::string& line, std::uint8_t (&digest)[32], std::string& name) {
    const bool escaped = !line.empty() && line[0] == '\\';
    const char* const digits = line.data() + (escaped ? 1 : 0);
    const char* const end = line.data() + line.size();
    const char* const digits_end = digits + std::min<std::ptrdiff_t>(64, end - digits);
    const hexrace::HexListResult result = hexrace::decode_hex(digits, digits_end, digest, 32);
    if (result.ec != std::errc{}) {
        // A lone digit at the stop: the line ends within the digest.
        return std::isxdigit(static_cast<unsigned char>(*result.ptr)) ? end : result.ptr;
    }
    if (digits_end - digits < 64) {
        return end;
    }
    for (const char* p = digits + 64; p != digits + 66; ++p) {
        if (p == end || (*p != ' ' && !(p == digits + 65 && *p == '*'))) {
            return p;
        }
    }
    if (digits + 66 == end) {
        return end;  // no name
    }
    name.clear();
    for (const char* p = digits + 66; p != end; ++p) {
        if (!escaped || *p != '\\') {
            name += *p;
        } else if (p + 1 != end && (p[1] == '\\' || p[1] == 'n' || p[1] == 'r')) {
            ++p;
            name += *p == '\\' ? '\\' : *p == 'n' ? '\n' : '\r';
        } else {
            return p;  // a "\" that escapes nothing sha256sum writes
        }
    }
    return nullptr;
}

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    std::size_t number = 0;
    for (Line read; (read = read_line(std::cin, line)) != Line::kEnd;) {
        ++number;
        if (read == Line::kTooLong) {
            std::cerr << "digest: line " << number << ": too long for a digest and a name\n";
            return 1;
        }
        std::uint8_t digest[32];
        std::string name;
        if (const char* const fault = read_digest(line, digest, name)) {
            const bool ended = fault == line.data() + line.size();
            std::cerr << "digest: line " << number << ", byte " << fault - line.data() + 1 << ": "
                      << (ended ? "the line ends" : shown(*fault))
                      << " where a SHA-256 digest, two spaces and a file name should be\n";
            return 1;
        }
        char text[64];
        hexrace::encode_hex(digest, digest + 32, text, hexrace::HexCase::upper);
        std::cout << name << ": first byte " << int{digest[0]} << ", last byte " << int{digest[31]}
                  << ", " << std::string(text, 64) << '\n';
    }
    if (number == 0) {
        std::cerr << "digest: no input\n";
        return 1;
    }
    return 0;
}

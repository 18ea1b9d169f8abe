// Encoding and decoding, a megabyte of input at a time.
#include "filter.h"

#include <hexrace/bytes.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files.h"

namespace base16 {
namespace {

constexpr std::size_t kChunk = 1 << 20;  // the size of a read

void say(const std::string& text) {
    std::fprintf(stderr, "base16: %s\n", text.c_str());
}

int read_failed(const char* name, int error) {
    say(std::string(name) + ": " + error_text(error));
    return 1;
}

// Quiet for a closed pipe, as the family's filters are.
int write_failed(int error) {
    if (!closed_pipe(error)) {
        say("write error: " + error_text(error));
    }
    return 1;
}

constexpr std::array<bool, 256> kDigits = [] {
    std::array<bool, 256> digits{};
    for (const char c : std::string_view("0123456789abcdefABCDEF")) {
        digits[static_cast<unsigned char>(c)] = true;
    }
    return digits;
}();

constexpr bool is_digit(char c) {
    return kDigits[static_cast<unsigned char>(c)];
}

// How many line ends [first, first + size) holds: 64 bytes at a time into byte-wide counters, a
// form the compilers turn into vector compares (std::count keeps a 64-bit sum per byte, several
// times slower).
std::uint64_t count_lines(const char* first, std::size_t size) {
    std::uint64_t total = 0;
    while (size >= 64) {
        const std::size_t blocks = std::min<std::size_t>(size / 64, 255);  // no counter overflows
        unsigned char counts[64] = {};
        for (std::size_t block = 0; block < blocks; ++block, first += 64) {
            for (int i = 0; i < 64; ++i) {
                counts[i] = static_cast<unsigned char>(counts[i] + (first[i] == '\n'));
            }
        }
        for (const unsigned char count : counts) {
            total += count;
        }
        size -= 64 * blocks;
    }
    for (; size != 0; --size) {
        total += *first++ == '\n';
    }
    return total;
}

// The line and column of a byte of a stream read a chunk at a time: each chunk's lines are
// counted once it is done with, and a place within the chunk at hand is found when asked.
class Places {
public:
    struct Place {
        std::uint64_t line;
        std::uint64_t column;
    };

    void start(const char* chunk, std::size_t size) {
        chunk_ = chunk;
        size_ = size;
    }

    void done() {
        const std::string_view chunk(chunk_, size_);
        const std::uint64_t lines = count_lines(chunk_, size_);
        if (lines != 0) {
            line_ += lines;
            line_start_ = offset_ + chunk.rfind('\n') + 1;
        }
        offset_ += size_;
        size_ = 0;
    }

    bool holds(std::uint64_t offset) const { return offset - offset_ < size_; }
    char byte_at(std::uint64_t offset) const { return chunk_[offset - offset_]; }

    // The place of a byte of the chunk at hand.
    Place at(std::uint64_t offset) const {
        const std::string_view before(chunk_, static_cast<std::size_t>(offset - offset_));
        const std::uint64_t lines = count_lines(before.data(), before.size());
        if (lines == 0) {
            return {line_, offset - line_start_ + 1};
        }
        return {line_ + lines, before.size() - before.rfind('\n')};
    }

private:
    const char* chunk_ = nullptr;
    std::size_t size_ = 0;
    std::uint64_t offset_ = 0;      // the chunk's first byte, in the stream
    std::uint64_t line_ = 1;        // the line that byte is on
    std::uint64_t line_start_ = 0;  // and that line's first byte
};

std::string where(const char* name, Places::Place place) {
    return std::string(name) + ":" + std::to_string(place.line) + ":" +
           std::to_string(place.column) + ": ";
}

std::string byte_and_offset(char byte, std::uint64_t offset) {
    const auto code = static_cast<unsigned char>(byte);
    char text[64];
    std::snprintf(text, sizeof text, "(byte 0x%02x at offset %llu)", code,
                  static_cast<unsigned long long>(offset));
    if (code < 0x21 || code > 0x7E) {
        return text;
    }
    return std::string("'") + byte + "' " + text;
}

}  // namespace

int encode(int fd, const char* name, const EncodeOptions& options) {
    const hexrace::HexCase letters =
        options.upper ? hexrace::HexCase::upper : hexrace::HexCase::lower;
    std::vector<char> input(kChunk);
    std::vector<char> digits(options.wrap == 0 ? 0 : 2 * kChunk);
    std::vector<char> output(2 * kChunk + (options.wrap == 0 ? 0 : 2 * kChunk / options.wrap + 1));
    std::size_t column = 0;  // digits on the line being written
    int error = 0;
    for (;;) {
        const std::ptrdiff_t size = read_some(fd, input.data(), input.size(), error);
        if (size < 0) {
            return read_failed(name, error);
        }
        if (size == 0) {
            break;
        }
        const auto* const bytes = reinterpret_cast<const std::uint8_t*>(input.data());
        char* end = output.data();
        if (options.wrap == 0) {
            end = hexrace::encode_hex(bytes, bytes + size, end, letters);
        } else {
            // All the digits at once, then spread into lines.
            const char* const last =
                hexrace::encode_hex(bytes, bytes + size, digits.data(), letters);
            for (const char* p = digits.data(); p != last;) {
                const auto piece = std::min<std::size_t>(static_cast<std::size_t>(last - p),
                                                         options.wrap - column);
                std::memcpy(end, p, piece);
                end += piece;
                p += piece;
                column += piece;
                if (column == options.wrap) {
                    *end++ = '\n';
                    column = 0;
                }
            }
        }
        if (!write_all(output.data(), static_cast<std::size_t>(end - output.data()), error)) {
            return write_failed(error);
        }
    }
    if (column != 0 && !write_all("\n", 1, error)) {
        return write_failed(error);
    }
    return 0;
}

int decode(int fd, const char* name, const DecodeOptions& options) {
    std::vector<char> text(kChunk);
    // With --ignore-garbage, the digits alone, packed apart from the text, whose line ends the
    // messages count.
    std::vector<char> digits(options.ignore_garbage ? kChunk : 0);
    std::vector<std::uint8_t> bytes(hexrace::HexStreamDecoder::room_for(kChunk));
    hexrace::HexStreamDecoder decoder;
    Places places;
    // Where a fault at the end of the text would be: the digit the decoder holds, or with
    // --ignore-garbage, the text's last digit.
    Places::Place lone_place{1, 1};
    std::uint64_t offset = 0;  // of the chunk at hand
    int error = 0;
    for (;;) {
        const std::ptrdiff_t size = read_some(fd, text.data(), text.size(), error);
        if (size < 0) {
            return read_failed(name, error);
        }
        if (size == 0) {
            break;
        }
        places.start(text.data(), static_cast<std::size_t>(size));
        const char* first = text.data();
        const char* last = first + size;
        if (options.ignore_garbage) {
            char* kept = digits.data();
            const char* last_digit = nullptr;
            for (const char* p = first; p != last; ++p) {
                if (is_digit(*p)) {
                    last_digit = p;
                    *kept++ = *p;
                }
            }
            if (last_digit != nullptr) {
                lone_place = places.at(offset + static_cast<std::uint64_t>(last_digit - first));
            }
            first = digits.data();
            last = kept;
        }
        const hexrace::HexStreamResult result =
            decoder.decode(first, last, bytes.data(), bytes.size());
        if (!options.check &&
            !write_all(reinterpret_cast<const char*>(bytes.data()), result.count, error)) {
            return write_failed(error);
        }
        if (result.ec != std::errc{}) {
            // White space after a digit that the chunk before ended with splits its pair, and so
            // does white space here after a digit; any other byte is no digit.
            const bool held = !places.holds(result.offset);
            const char byte = held ? ' ' : places.byte_at(result.offset);
            const Places::Place place = held ? Places::Place{lone_place.line, lone_place.column + 1}
                                             : places.at(result.offset);
            char at[48];
            std::snprintf(at, sizeof at, "(at offset %llu)",
                          static_cast<unsigned long long>(result.offset));
            say(where(name, place) +
                (byte == ' ' || (byte >= '\t' && byte <= '\r')
                     ? std::string("white space inside a pair ") + at
                     : "invalid hex digit " + byte_and_offset(byte, result.offset)));
            return 1;
        }
        if (!options.ignore_garbage && decoder.carrying() &&
            places.holds(decoder.carried_offset())) {
            lone_place = places.at(decoder.carried_offset());
        }
        places.done();
        offset += static_cast<std::uint64_t>(size);
    }
    if (decoder.finish().ec != std::errc{}) {
        say(where(name, lone_place) + "odd number of hex digits");
        return 1;
    }
    return 0;
}

}  // namespace base16

// Encoding and decoding, a megabyte of input at a time.
#include "filter.h"

#include <hexrace/bytes.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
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

// The line and column of a byte of a stream read a chunk at a time. A file that can be read again
// has its lines counted only when a place is asked for, from its start; any other input has each
// chunk's lines counted once it is done with.
class Places {
public:
    struct Place {
        std::uint64_t line;
        std::uint64_t column;
    };

    explicit Places(int fd) : fd_(fd), again_(rereadable(fd, start_)) {}

    void start(const char* chunk, std::size_t size) {
        chunk_ = chunk;
        size_ = size;
    }

    // Done with the chunk at hand, keeping the place of one of its bytes, if given, for later:
    // taken on the way as its lines are counted, or found from the file when asked for.
    void done(std::optional<std::uint64_t> keep) {
        if (keep) {
            kept_ = *keep;
        }
        if (!again_) {
            const std::size_t at = keep ? static_cast<std::size_t>(*keep - offset_) : 0;
            count(chunk_, at, offset_);
            if (keep) {
                kept_place_ = {line_, *keep - line_start_ + 1};
            }
            count(chunk_ + at, size_ - at, offset_ + at);
        }
        offset_ += size_;
    }

    bool holds(std::uint64_t offset) const { return offset - offset_ < size_; }
    std::uint64_t offset_of(const char* byte) const {
        return offset_ + static_cast<std::uint64_t>(byte - chunk_);
    }
    char byte_at(std::uint64_t offset) const { return chunk_[offset - offset_]; }

    // The place of a byte of the chunk at hand.
    Place at(std::uint64_t offset) {
        catch_up(offset_);
        const std::string_view before(chunk_, static_cast<std::size_t>(offset - offset_));
        const std::uint64_t lines = count_lines(before.data(), before.size());
        if (lines == 0) {
            return {line_, offset - line_start_ + 1};
        }
        return {line_ + lines, before.size() - before.rfind('\n')};
    }

    Place remembered() {
        if (!again_) {
            return kept_place_;
        }
        catch_up(kept_);
        return {line_, kept_ - line_start_ + 1};
    }

private:
    // Counts the lines of `size` bytes of the stream at `offset`, the bytes just after those
    // counted.
    void count(const char* text, std::size_t size, std::uint64_t offset) {
        const std::uint64_t lines = count_lines(text, size);
        if (lines != 0) {
            line_ += lines;
            line_start_ = offset + std::string_view(text, size).rfind('\n') + 1;
        }
        counted_ = offset + size;
    }

    // Reads the file again from where the count stopped to `offset`, counting; where it cannot
    // (the file has changed), the place is as near as it got.
    void catch_up(std::uint64_t offset) {
        std::vector<char> buffer(again_ && counted_ < offset ? kChunk : 0);
        int error = 0;
        while (counted_ < offset) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(offset - counted_, kChunk));
            const std::ptrdiff_t got =
                read_again(fd_, start_ + counted_, buffer.data(), want, error);
            if (got <= 0) {
                return;
            }
            count(buffer.data(), static_cast<std::size_t>(got), counted_);
        }
    }

    int fd_;
    std::uint64_t start_ = 0;  // where the stream began, in the file
    bool again_;               // the file can be read again: lines are counted when asked for
    const char* chunk_ = nullptr;
    std::size_t size_ = 0;
    std::uint64_t offset_ = 0;      // the chunk's first byte, in the stream
    std::uint64_t counted_ = 0;     // the bytes whose lines are counted
    std::uint64_t line_ = 1;        // the line of the byte after them
    std::uint64_t line_start_ = 0;  // and that line's first byte
    std::uint64_t kept_ = 0;        // a byte to find the place of later
    Place kept_place_{1, 1};        // its place, where lines are counted as the stream goes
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

// Digits into lines of `wrap`, `column` of them on the line being written; returns the end of
// what it wrote at `out`. Both `digits` and `out` have kSlack bytes to spare after what they hold
// and what it writes: a whole line of up to kSlack digits is one copy of a fixed size, which the
// compilers do in a few vector moves, instead of a call to memcpy a line.
constexpr std::size_t kSlack = 64;

char* spread(const char* p, const char* last, char* out, std::size_t wrap, std::size_t& column) {
    const auto line_part = [&](std::size_t most) {
        const auto piece = std::min<std::size_t>(static_cast<std::size_t>(last - p), most);
        std::memcpy(out, p, piece);
        out += piece;
        p += piece;
        column += piece;
        if (column == wrap) {
            *out++ = '\n';
            column = 0;
        }
    };
    if (column != 0) {
        line_part(wrap - column);  // the line the digits before began
    }
    if (column == 0 && wrap <= kSlack) {
        for (; static_cast<std::size_t>(last - p) >= wrap; p += wrap) {
            std::memcpy(out, p, kSlack);
            out[wrap] = '\n';
            out += wrap + 1;
        }
    }
    while (p != last) {
        line_part(wrap - column);
    }
    return out;
}

}  // namespace

int encode(int fd, const char* name, const EncodeOptions& options) {
    const hexrace::HexCase letters =
        options.upper ? hexrace::HexCase::upper : hexrace::HexCase::lower;
    // The digits of a read are made a piece at a time, small enough to stay in the core's cache
    // until they are spread into lines.
    constexpr std::size_t kPiece = 16 << 10;
    std::vector<char> input(kChunk);
    std::vector<char> digits(options.wrap == 0 ? 0 : 2 * kPiece + kSlack);
    std::vector<char> output(2 * kChunk + (options.wrap == 0 ? 0 : 2 * kChunk / options.wrap + 1) +
                             kSlack);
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
            for (const std::uint8_t* p = bytes; p != bytes + size;) {
                const std::uint8_t* const next =
                    p + std::min<std::size_t>(kPiece, static_cast<std::size_t>(bytes + size - p));
                const char* const last = hexrace::encode_hex(p, next, digits.data(), letters);
                end = spread(digits.data(), last, end, options.wrap, column);
                p = next;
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
    // Where a fault at the end of the text would be, the digit the decoder holds or with
    // --ignore-garbage the text's last digit, `places` remembers.
    Places places(fd);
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
        const char* last_digit = nullptr;
        if (options.ignore_garbage) {
            char* kept = digits.data();
            for (const char* p = first; p != last; ++p) {
                if (is_digit(*p)) {
                    last_digit = p;
                    *kept++ = *p;
                }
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
            Places::Place place = held ? places.remembered() : places.at(result.offset);
            place.column += held ? 1 : 0;
            char at[48];
            std::snprintf(at, sizeof at, "(at offset %llu)",
                          static_cast<unsigned long long>(result.offset));
            say(where(name, place) +
                (byte == ' ' || (byte >= '\t' && byte <= '\r')
                     ? std::string("white space inside a pair ") + at
                     : "invalid hex digit " + byte_and_offset(byte, result.offset)));
            return 1;
        }
        const bool carried_here =
            !options.ignore_garbage && decoder.carrying() && places.holds(decoder.carried_offset());
        const std::uint64_t lone =
            last_digit != nullptr ? places.offset_of(last_digit) : decoder.carried_offset();
        places.done(last_digit != nullptr || carried_here ? std::optional(lone) : std::nullopt);
    }
    if (decoder.finish().ec != std::errc{}) {
        say(where(name, places.remembered()) + "odd number of hex digits");
        return 1;
    }
    return 0;
}

}  // namespace base16

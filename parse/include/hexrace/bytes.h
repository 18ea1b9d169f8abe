// SPDX-License-Identifier: MIT
// hexrace::parse for bytes written out in hexadecimal (digests, keys, "xxd -p" and
// "od -An -v -tx1" dumps, "0x" data, MAC addresses and UUIDs): text to bytes, validated, and bytes
// to text, 64 text bytes at a time on the CPU's vector units where it has them (chosen once, at
// the first call, as for the lists). Every function reads only [first, last), writes only what
// its contract names, keeps no state and is safe to call from any thread.
//
// Overlap: a decode may write over its own text, in place (out == first) or anywhere before it,
// as every byte is read before the byte it becomes is written; `out` must not start inside
// (first, last). An encode's output must not overlap its input at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#if __has_include(<span>)
#include <span>
#endif

#include "hexrace/parse.h"

namespace hexrace {

// Pairs of digits ("0"-"9", "a"-"f", "A"-"F", either case, mixed), the most significant nibble
// first, nothing between them, into out[0], out[1], ... in order: "DEADbeef" gives {0xDE, 0xAD,
// 0xBE, 0xEF}. It stops, keeping the bytes before, with
// - errc::invalid_argument and ptr at the first byte that is no digit (that very byte, not its
//   pair), `count` the whole pairs before it; the pair it breaks is not written;
// - errc::invalid_argument and ptr at the last digit when the number of digits is odd, every pair
//   before it written (a byte that is no digit comes first: "abc\n" stops at the "\n"), however
//   full the output: a lone digit is no pair and needs no room (before 2.2, "abc" with room for
//   one byte stopped with errc::no_buffer_space, and then, given more room, with this error);
// - errc::no_buffer_space and ptr at the first pair not written when `capacity` pairs are
//   written and a pair, or a byte that is no digit, remains; room is judged before the next pair
//   is read, so it wins over a bad byte there ("abg" with capacity 1 stops at the "g" for room).
// The empty text gives no byte and no error. It writes nothing but out[0] to out[count - 1].
[[nodiscard]] HEXRACE_PARSE_API HexListResult decode_hex(const char* first, const char* last,
                                                         std::uint8_t* out,
                                                         std::size_t capacity) noexcept;

// The same, with ASCII white space (" ", "\t", "\n", "\v", "\f", "\r") allowed before the first
// pair, between pairs and after the last, never inside one ("a b" stops at the space with
// errc::invalid_argument): the layouts of "xxd -p", "od -An -v -tx1", "de ad be ef" and Python's
// bytes.fromhex. White space alone gives no byte and no error; trailing white space after
// `capacity` pairs is no error, and a stop for room points past the white space, at the pair
// ("de ad" with capacity 1 stops at the "a"). A lone last digit, that nothing or white space
// alone follows ("deadbee\n"), stops at that digit, however full the output; white space that
// more text follows after a lone digit is white space inside a pair ("dea d" stops at the space).
//
// To decode a stream a chunk at a time, call it on each chunk with the digit it carried before
// the chunk: a stop with errc::invalid_argument at the chunk's last byte, a digit, is a pair that
// the next chunk completes (HexStreamDecoder below does this, and tells the other stops apart).
[[nodiscard]] HEXRACE_PARSE_API HexListResult decode_hex_spaced(const char* first, const char* last,
                                                                std::uint8_t* out,
                                                                std::size_t capacity) noexcept;

// Pairs as decode_hex takes them, with at most one `separator` byte between any two pairs: none
// is required, so "de:ad:be:ef", "de:adbeef", a UUID's 8-4-4-4-12 groups with '-' and a MAC
// address with ':' or '-' all decode. It stops with errc::invalid_argument at the separator that
// comes before the first pair, after the last, or right after another ("de::ad" stops at the
// second ":"), and otherwise as decode_hex does: a separator inside a pair ("d:e") is a byte that
// is no digit there. A separator's fault is judged where it stands, before room for the pair
// after it. A `separator` that is a digit itself is errc::invalid_argument at `first`, whatever
// the text, as for parse_hex_list.
[[nodiscard]] HEXRACE_PARSE_API HexListResult decode_hex_separated(const char* first,
                                                                   const char* last, char separator,
                                                                   std::uint8_t* out,
                                                                   std::size_t capacity) noexcept;

enum class HexCase { lower, upper };

// Writes the bytes of [first, last) as exactly 2 * (last - first) digits at out, two a byte, the
// most significant nibble first, in `letters`' case; no terminator. Returns the end of what it
// wrote.
HEXRACE_PARSE_API char* encode_hex(const std::uint8_t* first, const std::uint8_t* last, char* out,
                                   HexCase letters = HexCase::lower) noexcept;

// The same with `separator` between pairs: "de:ad:be:ef", 3 * (last - first) - 1 characters,
// none for no byte, no separator after the last pair. Returns the end of what it wrote.
HEXRACE_PARSE_API char* encode_hex_separated(const std::uint8_t* first, const std::uint8_t* last,
                                             char* out, char separator,
                                             HexCase letters = HexCase::lower) noexcept;

inline namespace HEXRACE_PARSE_ABI {

// decode_hex with a "0x" or "0X" before the digits as `prefix` says: Prefix::none is the call
// above; with `optional` a leading "0x" is skipped; with `required` a text without it stops with
// errc::invalid_argument at `first`, no byte written. "0x" alone is no byte and no error (the empty
// byte string of JSON-RPC); ptr points into the text, `count` the bytes from its start. It takes
// what the prefix is; whether a caller's format allows "0X" or an odd digit count is its own
// check.
[[nodiscard]] inline HexListResult decode_hex(const char* first, const char* last,
                                              std::uint8_t* out, std::size_t capacity,
                                              Prefix prefix) noexcept {
    const bool prefixed =
        last - first >= 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X');
    if (prefixed && prefix != Prefix::none) {
        first += 2;
    } else if (prefix == Prefix::required) {
        return {first, std::errc::invalid_argument, 0};
    }
    // Qualified: the enclosing namespace's entries, which these would hide.
    return hexrace::decode_hex(first, last, out, capacity);
}

// The calls above for std::byte and over a string_view.
[[nodiscard]] inline HexListResult decode_hex(const char* first, const char* last, std::byte* out,
                                              std::size_t capacity,
                                              Prefix prefix = Prefix::none) noexcept {
    return decode_hex(first, last, reinterpret_cast<std::uint8_t*>(out), capacity, prefix);
}
[[nodiscard]] inline HexListResult decode_hex_spaced(const char* first, const char* last,
                                                     std::byte* out,
                                                     std::size_t capacity) noexcept {
    return hexrace::decode_hex_spaced(first, last, reinterpret_cast<std::uint8_t*>(out), capacity);
}
[[nodiscard]] inline HexListResult decode_hex_separated(const char* first, const char* last,
                                                        char separator, std::byte* out,
                                                        std::size_t capacity) noexcept {
    return hexrace::decode_hex_separated(first, last, separator,
                                         reinterpret_cast<std::uint8_t*>(out), capacity);
}
inline char* encode_hex(const std::byte* first, const std::byte* last, char* out,
                        HexCase letters = HexCase::lower) noexcept {
    return hexrace::encode_hex(reinterpret_cast<const std::uint8_t*>(first),
                               reinterpret_cast<const std::uint8_t*>(last), out, letters);
}
inline char* encode_hex_separated(const std::byte* first, const std::byte* last, char* out,
                                  char separator, HexCase letters = HexCase::lower) noexcept {
    return hexrace::encode_hex_separated(reinterpret_cast<const std::uint8_t*>(first),
                                         reinterpret_cast<const std::uint8_t*>(last), out,
                                         separator, letters);
}
[[nodiscard]] inline HexListResult decode_hex(std::string_view text, std::uint8_t* out,
                                              std::size_t capacity,
                                              Prefix prefix = Prefix::none) noexcept {
    return decode_hex(text.data(), text.data() + text.size(), out, capacity, prefix);
}
[[nodiscard]] inline HexListResult decode_hex(std::string_view text, std::byte* out,
                                              std::size_t capacity,
                                              Prefix prefix = Prefix::none) noexcept {
    return decode_hex(text.data(), text.data() + text.size(), out, capacity, prefix);
}
[[nodiscard]] inline HexListResult decode_hex_spaced(std::string_view text, std::uint8_t* out,
                                                     std::size_t capacity) noexcept {
    return hexrace::decode_hex_spaced(text.data(), text.data() + text.size(), out, capacity);
}
[[nodiscard]] inline HexListResult decode_hex_separated(std::string_view text, char separator,
                                                        std::uint8_t* out,
                                                        std::size_t capacity) noexcept {
    return hexrace::decode_hex_separated(text.data(), text.data() + text.size(), separator, out,
                                         capacity);
}

// The bytes of `bytes` as a string of their digits, two a byte: to_hex("\x01\xAB") is "01ab".
[[nodiscard]] inline std::string to_hex(std::string_view bytes, HexCase letters = HexCase::lower) {
    std::string text(2 * bytes.size(), '\0');
    const auto* const data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    hexrace::encode_hex(data, data + bytes.size(), text.data(), letters);
    return text;
}
#if defined(__cpp_lib_span)
[[nodiscard]] inline std::string to_hex(std::span<const std::uint8_t> bytes,
                                        HexCase letters = HexCase::lower) {
    return to_hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                  letters);
}
[[nodiscard]] inline std::string to_hex(std::span<const std::byte> bytes,
                                        HexCase letters = HexCase::lower) {
    return to_hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                  letters);
}
#endif

// Where a stream decoder stopped: `offset` counts the stream's bytes from its first.
struct [[nodiscard]] HexStreamResult {
    std::uint64_t offset;  // the byte it stopped at; once the chunk is taken, the text so far
    std::errc ec;          // errc{} once the chunk is taken
    std::size_t count;     // bytes written at `out` by this call
};

// decode_hex_spaced over a stream that arrives in chunks of any size (reads of a file or a pipe):
// a pair, a "\r\n" or a run of white space may be split between two chunks, and the result is
// that of one call over the whole text. It holds a lone digit from one chunk to the next, and no
// more; the caller owns every buffer.
//   hexrace::HexStreamDecoder decoder;
//   while ((n = read(fd, text, sizeof text)) > 0) {
//       const auto r = decoder.decode(text, text + n, bytes, sizeof bytes);  // (n + 1) / 2 room
//       write(out, bytes, r.count);
//       if (r.ec != std::errc{}) { /* r.offset: the byte at fault, from the stream's first */ }
//   }
//   const auto end = decoder.finish();  // errc::invalid_argument at a lone last digit
// After a stop for an error every later call returns that stop again, writing nothing.
class HexStreamDecoder {
public:
    // The next chunk, its bytes into out[0], out[1], ...: `capacity` must be at least
    // room_for(last - first), else it stops with errc::no_buffer_space at the chunk's first byte,
    // taking nothing of it. Other stops as decode_hex_spaced's, but for a lone digit at the
    // chunk's end, which it keeps for the next chunk.
    HexStreamResult decode(const char* first, const char* last, std::uint8_t* out,
                           std::size_t capacity) noexcept {
        const auto size = static_cast<std::uint64_t>(last - first);
        if (failed_) {
            return {stop_, fault_, 0};
        }
        if (capacity < room_for(static_cast<std::size_t>(size))) {
            return {offset_, std::errc::no_buffer_space, 0};
        }
        const char* p = first;
        std::size_t count = 0;
        if (carrying_) {
            while (p != last && is_space(*p)) {
                ++p;
            }
            if (p == last) {
                spaced_ = spaced_ || first != last;
                offset_ += size;
                return {offset_, std::errc{}, 0};
            }
            const unsigned low = parse_detail::digit_value(*p);
            if (spaced_ || p != first || low == parse_detail::kNoDigit) {
                // White space after the carried digit splits its pair; else the byte is no digit.
                const std::uint64_t at = spaced_ || p != first ? held_at_ + 1 : offset_;
                return fail(at, std::errc::invalid_argument, 0);
            }
            out[count++] = static_cast<std::uint8_t>(held_ << 4 | low);
            carrying_ = false;
            ++p;
        }
        const HexListResult r = hexrace::decode_hex_spaced(p, last, out + count, capacity - count);
        count += r.count;
        if (r.ec == std::errc::invalid_argument && parse_detail::is_digit(*r.ptr)) {
            // A lone digit that white space alone may follow: the next chunk says what it is.
            carrying_ = true;
            held_ = parse_detail::digit_value(*r.ptr);
            held_at_ = offset_ + static_cast<std::uint64_t>(r.ptr - first);
            spaced_ = r.ptr + 1 != last;
        } else if (r.ec != std::errc{}) {
            return fail(offset_ + static_cast<std::uint64_t>(r.ptr - first), r.ec, count);
        }
        offset_ += size;
        return {offset_, std::errc{}, count};
    }

    // The end of the stream: errc::invalid_argument at a lone last digit, else errc{} and the
    // text's length.
    HexStreamResult finish() noexcept {
        if (failed_) {
            return {stop_, fault_, 0};
        }
        if (carrying_) {
            return fail(held_at_, std::errc::invalid_argument, 0);
        }
        return {offset_, std::errc{}, 0};
    }

    // Whether a lone digit is held for the next chunk, and where it stands in the stream.
    bool carrying() const noexcept { return carrying_; }
    std::uint64_t carried_offset() const noexcept { return held_at_; }

    // The bytes that a chunk of `size` text bytes may decode to, with a digit carried into it.
    static constexpr std::size_t room_for(std::size_t size) noexcept { return size / 2 + 1; }

private:
    static constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    HexStreamResult fail(std::uint64_t at, std::errc ec, std::size_t count) noexcept {
        failed_ = true;
        stop_ = at;
        fault_ = ec;
        return {at, ec, count};
    }

    std::uint64_t offset_ = 0;   // text taken before the next chunk
    std::uint64_t held_at_ = 0;  // the carried digit's offset
    std::uint64_t stop_ = 0;
    std::errc fault_ = std::errc{};
    unsigned held_ = 0;  // the carried digit's value
    bool carrying_ = false;
    bool spaced_ = false;  // white space follows the carried digit
    bool failed_ = false;
};

}  // namespace HEXRACE_PARSE_ABI
}  // namespace hexrace

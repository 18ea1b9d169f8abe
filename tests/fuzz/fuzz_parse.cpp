// libFuzzer target for the parser: parse_hex of the input, for every integer type, must give what
// std::from_chars gives (with a prefix stripped by hand, for each prefix mode), and every list
// function on every path, for every output width, what its contract, spelt out with
// std::from_chars, gives; the input lies in a buffer of exactly its size. Its first two bytes
// also choose the list's delimiter (any byte) and capacity (0 to 4, exactly enough, or more).
// The byte functions on every path are checked the same way, with that delimiter for a separator.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hexrace/bytes.h"
#include "hexrace/parse.h"
#include "list_reference.h"
#include "paths.h"

namespace {

using hexrace::HexListResult;
using hexrace::Prefix;
using hexrace::parse_detail::Format;

template <typename... T>
void check_numbers(const char* first, const char* last) {
    // Each call takes a fresh copy of `want`, and `got` starts equal to it, so the two targets
    // match before parsing. std::from_chars leaves its value untouched on failure, so parse_hex
    // must leave `got` untouched on failure as well.
    const auto check = [&](auto want) {
        auto got = want;
        const auto expected = std::from_chars(first, last, want, 16);
        const auto result = hexrace::parse_hex(first, last, got);
        if (result.ptr != expected.ptr || result.ec != expected.ec || got != want) {
            std::abort();
        }
    };
    (check(static_cast<T>(7)), ...);
}

// For one type, parse_hex with each prefix mode is checked against reference_token on the same
// input. Both values start at 7, so a value written on failure shows as a mismatch.
template <typename T>
void check_prefixes(const char* first, const char* last) {
    for (const auto prefix : {Prefix::none, Prefix::optional, Prefix::required}) {
        T want = 7, got = 7;
        const auto expected = hexrace::testing::reference_token(first, last, want, prefix);
        const auto result = hexrace::parse_hex(first, last, got, prefix);
        // On invalid_argument the expected end is forced to `first`, whatever the reference
        // returns: parse_hex must then report that it consumed nothing.
        const auto* const want_ptr =
            expected.ec == std::errc::invalid_argument ? first : expected.ptr;
        if (result.ptr != want_ptr || result.ec != expected.ec || got != want) {
            std::abort();
        }
    }
}

template <typename Out>
void check_list(const hexrace::parse_detail::ListPath& path, Format format, const char* first,
                const char* last, char delimiter, std::size_t capacity, Prefix prefix) {
    // Both buffers hold one element beyond `capacity` and are filled with the same byte. A write
    // past the allowed count, or past capacity, changes `got` but not `want`, so the comparison of
    // whole vectors catches it.
    std::vector<Out> want(capacity + 1, 0x5A), got(capacity + 1, 0x5A);
    const HexListResult expected = hexrace::testing::reference_list(format, first, last, delimiter,
                                                                    want.data(), capacity, prefix);
    // The path's table is looked up by output width and format, and that function gets the raw
    // bytes of `got` wrapped in a Sink.
    const HexListResult result = path.functions->get<Out>(format)(
        first, last, delimiter,
        hexrace::parse_detail::Sink<Out>{reinterpret_cast<unsigned char*>(got.data())}, capacity,
        prefix);
    if (result.ptr != expected.ptr || result.ec != expected.ec || result.count != expected.count ||
        got != want) {
        std::abort();
    }
}

template <typename Out>
void check_lists(const char* first, const char* last, char delimiter, std::uint8_t choice) {
    for (const auto format : {Format::kDelimited, Format::kLines, Format::kWords}) {
        const auto size = static_cast<std::size_t>(last - first);
        // The low three bits of `choice` give 0 to 7: 0 to 4 are used as they are, 5 asks for the
        // exact count, and 6 or 7 give one slot per input byte.
        std::size_t capacity = choice % 8;
        // The exact count comes from a reference run with room for size + 1 values.
        if (capacity == 5) {  // exactly the number of values the list has
            std::vector<Out> all(size + 1);
            capacity = hexrace::testing::reference_list(format, first, last, delimiter, all.data(),
                                                        size + 1)
                           .count;
        } else if (capacity > 5) {
            capacity = size;
        }
        // Bits 3 and 4 of `choice` pick the prefix: 1 is optional, 2 is required, 0 and 3 are
        // none. For example, choice 13 gives 13 % 8 = 5 (the exact count) and 13 / 8 % 4 = 1
        // (optional).
        const auto prefix = choice / 8 % 4 == 1   ? Prefix::optional
                            : choice / 8 % 4 == 2 ? Prefix::required
                                                  : Prefix::none;
        // Only paths that report they can run on this machine are called.
        for (const auto& path : hexrace::parse_detail::list_paths()) {
            if (path.runs_here()) {
                check_list<Out>(path, format, first, last, delimiter, capacity, prefix);
            }
        }
    }
}

// The byte functions of the input against their contract on every path, with the list's
// delimiter for a separator; decode_hex with each prefix mode, against the prefix stripped by
// hand; HexStreamDecoder in chunks of a size the input chooses; encode_hex and
// encode_hex_separated of its bytes.
void check_bytes(const char* first, const char* last, char separator, std::uint8_t choice) {
    using hexrace::testing::Between;
    using hexrace::testing::reference_decode;
    const auto size = static_cast<std::size_t>(last - first);
    // `choice` % 4 gives capacity size / 2, size / 7, or size for 2 and 3. A 14-byte input thus
    // gets 7, 2 or 14 output bytes, so short buffers are exercised as well as full ones.
    const std::size_t capacity = choice % 4 == 0 ? size / 2 : choice % 4 == 1 ? size / 7 : size;
    std::string want_text, want_separated;
    // The expected upper-case encoding is built by hand, high nibble first. In the separated form
    // the separator goes before every pair except the first.
    for (const char* p = first; p != last; ++p) {
        const char pair[2] = {"0123456789ABCDEF"[static_cast<unsigned char>(*p) >> 4],
                              "0123456789ABCDEF"[*p & 0xF]};
        want_text.append(pair, 2);
        want_separated.append(p == first ? 0 : 1, separator).append(pair, 2);
    }
    const auto same = [](const HexListResult& a, const HexListResult& b) {
        return a.ptr == b.ptr && a.ec == b.ec && a.count == b.count;
    };
    std::vector<std::uint8_t> want(capacity + 1, 0x5A), got(capacity + 1, 0x5A);
    for (const auto& path : hexrace::parse_detail::list_paths()) {
        if (!path.runs_here()) {
            continue;
        }
        for (const auto between : {Between::kNothing, Between::kSpace, Between::kSeparator}) {
            // Both buffers are refilled for every mode, so bytes left by an earlier mode cannot
            // hide a missing write.
            std::fill(want.begin(), want.end(), 0x5A);
            std::fill(got.begin(), got.end(), 0x5A);
            const HexListResult expected =
                reference_decode(between, separator, first, last, want.data(), capacity);
            const HexListResult result =
                between == Between::kNothing ? path.bytes->decode(first, last, got.data(), capacity)
                : between == Between::kSpace
                    ? path.bytes->decode_spaced(first, last, got.data(), capacity)
                    : path.bytes->decode_separated(first, last, separator, got.data(), capacity);
            if (!same(result, expected) || got != want) {
                std::abort();
            }
        }
        // The buffer is exactly two characters per byte, and encode must return its very end.
        std::string text(2 * size, '\0');
        const auto* const bytes = reinterpret_cast<const std::uint8_t*>(first);
        const char* end =
            path.bytes->encode(bytes, bytes + size, text.data(), hexrace::HexCase::upper);
        if (end != text.data() + text.size() || text != want_text) {
            std::abort();
        }
        std::string separated(want_separated.size(), '\0');
        end = path.bytes->encode_separated(bytes, bytes + size, separated.data(), separator,
                                           hexrace::HexCase::upper);
        if (end != separated.data() + separated.size() || separated != want_separated) {
            std::abort();
        }
    }
    // OR-ing with 0x20 folds an upper-case 'X' to 'x', so either spelling counts as a prefix.
    const bool prefixed = size >= 2 && first[0] == '0' && (first[1] | 0x20) == 'x';
    for (const auto prefix : {Prefix::optional, Prefix::required}) {
        // With a prefix, the reference decodes the rest after it. Without one, optional decodes
        // everything, while required must fail at `first` having written nothing.
        const HexListResult expected =
            prefixed
                ? reference_decode(Between::kNothing, 0, first + 2, last, want.data(), capacity)
            : prefix == Prefix::optional
                ? reference_decode(Between::kNothing, 0, first, last, want.data(), capacity)
                : HexListResult{first, std::errc::invalid_argument, 0};
        const HexListResult result = hexrace::decode_hex(first, last, got.data(), capacity, prefix);
        // Only the first `count` bytes are compared, because `want` still holds bytes from the
        // loop above.
        if (!same(result, expected) ||
            !std::equal(got.begin(), got.begin() + result.count, want.begin())) {
            std::abort();
        }
    }
    std::vector<std::uint8_t> all(size), streamed(size);
    // The whole input decoded at once with space separators is what the chunked stream must
    // reproduce.
    const HexListResult whole =
        reference_decode(Between::kSpace, 0, first, last, all.data(), all.size());
    hexrace::HexStreamDecoder decoder;
    std::size_t count = 0;
    hexrace::HexStreamResult r{0, std::errc{}, 0};
    // Chunks are 1 to 7 bytes (choice % 7 + 1), so a pair or a separator can fall across a chunk
    // boundary. Feeding stops at the first error.
    for (const char* p = first; p != last && r.ec == std::errc{};) {
        const auto chunk =
            std::min<std::size_t>(static_cast<std::size_t>(last - p), choice % 7 + 1);
        std::uint8_t chunk_bytes[8];
        r = decoder.decode(p, p + chunk, chunk_bytes, sizeof chunk_bytes);
        std::memcpy(streamed.data() + count, chunk_bytes, r.count);
        count += r.count;
        p += chunk;
    }
    // finish is called only when no chunk failed, so a trailing half pair is reported by finish
    // itself.
    if (r.ec == std::errc{}) {
        r = decoder.finish();
    }
    // The stream reports an offset rather than a pointer, so it is turned back into one against
    // `first`.
    if (first + r.offset != whole.ptr || r.ec != whole.ec || count != whole.count ||
        streamed != all) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::unique_ptr<char[]> text(new char[size]);
    std::memcpy(text.get(), data, size);
    const char* const first = text.get();
    const char* const last = first + size;
    // Every standard integer type is checked, including plain char, whose signedness depends on
    // the platform.
    check_numbers<char, signed char, unsigned char, short, unsigned short, int, unsigned, long,
                  unsigned long, long long, unsigned long long>(first, last);
    check_prefixes<unsigned char>(first, last);
    check_prefixes<std::uint64_t>(first, last);
    // An empty input falls back to '\n' as the delimiter, and a one-byte input to choice 7. Choice
    // 7 means capacity size, no prefix, and streaming in 1-byte chunks.
    const char delimiter = size > 0 ? static_cast<char>(data[0]) : '\n';
    const std::uint8_t choice = size > 1 ? data[1] : 7;
    check_lists<std::uint64_t>(first, last, delimiter, choice);
    check_lists<std::uint32_t>(first, last, delimiter, choice);
    check_lists<std::uint16_t>(first, last, delimiter, choice);
    check_lists<std::uint8_t>(first, last, delimiter, choice);
    check_bytes(first, last, delimiter, choice);
    return 0;
}

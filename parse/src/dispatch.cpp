// The public list functions, each through the best path the running CPU has, chosen once.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "hexrace/bytes.h"
#include "hexrace/parse.h"
#include "paths.h"

namespace hexrace::parse_detail {
namespace {

// The row test for paths that need no check at run time; the portable row, last in the table, uses
// it, so a search from the top always stops at a row.
bool everywhere() {
    return true;
}

#if HEXRACE_PARSE_X86_64
// The first call may come from a static constructor, before the CPU's features are read.
bool has_avx512() {
    // Each of the three checks calls this itself, so none of them depends on another having run
    // first.
    __builtin_cpu_init();
    // Every feature listed must be present; one missing makes choose move on to the avx2 row.
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}

bool has_avx2() {
    __builtin_cpu_init();
    // The same four features the AVX2 file's target region compiles for, BMI's tzcnt and blsr
    // among them.
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}

bool has_ssse3() {
    __builtin_cpu_init();
    // Only SSSE3 is tested; a CPU without it falls through to the portable row.
    return __builtin_cpu_supports("ssse3");
}
#endif

// Best first; a path earns its row by a figure in the suite.
constexpr ListPath kListPaths[] = {
#if HEXRACE_PARSE_X86_64
    {"avx512", "avx512bw,avx512vbmi2", has_avx512, &avx512_functions, &avx512_bytes},
    {"avx2", "avx2", has_avx2, &avx2_functions, &avx2_bytes},
    {"ssse3", "ssse3", has_ssse3, &ssse3_functions, &ssse3_bytes},
#endif
#if HEXRACE_PARSE_AARCH64
    {"neon", "neon", everywhere, &neon_functions, &neon_bytes},
#endif
    {"portable", nullptr, everywhere, &portable_functions, &portable_bytes},
};

// Found on the first call and kept: every later call costs a load and an indirect call. Racing
// first calls find and store the same row.
std::atomic<const ListPath*> chosen{nullptr};

// Out of line, so that a call after the first saves no registers for it: a digest's decode is a
// few nanoseconds, of which a stack frame would be a good part.
[[gnu::noinline, gnu::cold]] const ListPath* choose() {
    // Walks from the best row down; the portable row's test, always true, stops the loop before it
    // can leave the table.
    const ListPath* path = kListPaths;
    while (!path->runs_here()) {
        ++path;
    }
    // Relaxed order is enough here: the stored pointer is to a row of a constant table, so no
    // other write needs ordering with it, and racing threads store the same pointer.
    chosen.store(path, std::memory_order_relaxed);
    return path;
}

const ListPath& best_path() {
    // Null means no call has chosen yet; after any store, each call reads the row straight from
    // here.
    const ListPath* path = chosen.load(std::memory_order_relaxed);
    // The null case is marked unlikely, so that the usual path is the fall-through.
    if (__builtin_expect(path == nullptr, 0)) {
        path = choose();
    }
    return *path;
}

// The list functions of the chosen row; the hex-to-bytes entries below reach the same row's bytes
// functions through best_path, so one choice serves both.
const ListFunctions& best() {
    return *best_path().functions;
}

// One instance for each output width; Out selects, through get<Out>, the function for the format
// and also types the Sink that wraps the caller's untyped buffer.
template <typename Out>
HexListResult parse(Format format, const char* first, const char* last, char delimiter, void* out,
                    std::size_t capacity, Prefix prefix) {
    // The delimiter is passed on unchanged; in the vector paths the lines format looks for
    // newlines and the words format for white space, whatever byte it holds.
    return best().get<Out>(format)(first, last, delimiter,
                                   Sink<Out>{static_cast<unsigned char*>(out)}, capacity, prefix);
}

}  // namespace

// Every row compiled in, in order from best to worst, including rows this CPU cannot run;
// runs_here tells which of them can.
std::span<const ListPath> list_paths() {
    return kListPaths;
}

HexListResult parse_list8(ListFormat format, const char* first, const char* last, char delimiter,
                          void* out, std::size_t capacity, Prefix prefix) noexcept {
    // The four width entries differ only in Out: here one byte for each value.
    return parse<std::uint8_t>(format, first, last, delimiter, out, capacity, prefix);
}

HexListResult parse_list16(ListFormat format, const char* first, const char* last, char delimiter,
                           void* out, std::size_t capacity, Prefix prefix) noexcept {
    return parse<std::uint16_t>(format, first, last, delimiter, out, capacity, prefix);
}

HexListResult parse_list32(ListFormat format, const char* first, const char* last, char delimiter,
                           void* out, std::size_t capacity, Prefix prefix) noexcept {
    return parse<std::uint32_t>(format, first, last, delimiter, out, capacity, prefix);
}

HexListResult parse_list64(ListFormat format, const char* first, const char* last, char delimiter,
                           void* out, std::size_t capacity, Prefix prefix) noexcept {
    return parse<std::uint64_t>(format, first, last, delimiter, out, capacity, prefix);
}

}  // namespace hexrace::parse_detail

namespace hexrace {

HexListResult decode_hex(const char* first, const char* last, std::uint8_t* out,
                         std::size_t capacity) noexcept {
    // The decoding contract, including how errors and a full output are reported, is the one
    // bytes.h implements, the same on every path.
    return parse_detail::best_path().bytes->decode(first, last, out, capacity);
}

HexListResult decode_hex_spaced(const char* first, const char* last, std::uint8_t* out,
                                std::size_t capacity) noexcept {
    return parse_detail::best_path().bytes->decode_spaced(first, last, out, capacity);
}

HexListResult decode_hex_separated(const char* first, const char* last, char separator,
                                   std::uint8_t* out, std::size_t capacity) noexcept {
    // The separator is checked by the path: one that is itself a hex digit gives invalid_argument
    // at first with nothing written.
    return parse_detail::best_path().bytes->decode_separated(first, last, separator, out, capacity);
}

char* encode_hex(const std::uint8_t* first, const std::uint8_t* last, char* out,
                 HexCase letters) noexcept {
    return parse_detail::best_path().bytes->encode(first, last, out, letters);
}

char* encode_hex_separated(const std::uint8_t* first, const std::uint8_t* last, char* out,
                           char separator, HexCase letters) noexcept {
    return parse_detail::best_path().bytes->encode_separated(first, last, out, separator, letters);
}

}  // namespace hexrace

// 2.0's entries, which the header now reaches through templates of its own: kept, so that a
// program linked with a 2.0 shared library runs with this one.
namespace hexrace {

using parse_detail::Format;
using parse_detail::parse_list;

// The API macro is on these declarations, so the definitions that follow are built with it.
HEXRACE_PARSE_API HexListResult parse_hex_list(const char* first, const char* last, char delimiter,
                                               std::uint64_t* out, std::size_t capacity);
HEXRACE_PARSE_API HexListResult parse_hex_list(const char* first, const char* last, char delimiter,
                                               std::uint32_t* out, std::size_t capacity);
HEXRACE_PARSE_API HexListResult parse_hex_lines(const char* first, const char* last,
                                                std::uint64_t* out, std::size_t capacity);
HEXRACE_PARSE_API HexListResult parse_hex_lines(const char* first, const char* last,
                                                std::uint32_t* out, std::size_t capacity);
HEXRACE_PARSE_API HexListResult parse_hex_words(const char* first, const char* last,
                                                std::uint64_t* out, std::size_t capacity);
HEXRACE_PARSE_API HexListResult parse_hex_words(const char* first, const char* last,
                                                std::uint32_t* out, std::size_t capacity);

HexListResult parse_hex_list(const char* first, const char* last, char delimiter,
                             std::uint64_t* out, std::size_t capacity) {
    // Prefix::none, as these entries take no prefix argument.
    return parse_list(Format::kDelimited, first, last, delimiter, out, capacity, Prefix::none);
}

HexListResult parse_hex_list(const char* first, const char* last, char delimiter,
                             std::uint32_t* out, std::size_t capacity) {
    return parse_list(Format::kDelimited, first, last, delimiter, out, capacity, Prefix::none);
}

HexListResult parse_hex_lines(const char* first, const char* last, std::uint64_t* out,
                              std::size_t capacity) {
    // The kLines format matches newlines by itself, so the '\n' passed here only fills the
    // delimiter argument.
    return parse_list(Format::kLines, first, last, '\n', out, capacity, Prefix::none);
}

HexListResult parse_hex_lines(const char* first, const char* last, std::uint32_t* out,
                              std::size_t capacity) {
    return parse_list(Format::kLines, first, last, '\n', out, capacity, Prefix::none);
}

HexListResult parse_hex_words(const char* first, const char* last, std::uint64_t* out,
                              std::size_t capacity) {
    // For kWords the ' ' is likewise unused: any ASCII white space ends a token.
    return parse_list(Format::kWords, first, last, ' ', out, capacity, Prefix::none);
}

HexListResult parse_hex_words(const char* first, const char* last, std::uint32_t* out,
                              std::size_t capacity) {
    return parse_list(Format::kWords, first, last, ' ', out, capacity, Prefix::none);
}

}  // namespace hexrace

/*
 * Builds the benchmark's inputs and checks every contestant against std::from_chars before
 * anything is timed. Fixed-seed Mersenne Twister generators make the random corpora and the
 * many-number buffers the same on each run, and every buffer records the from_chars value of each
 * number it writes. read_corpus loads a user's file through read_file, rejects the first line
 * fault_of finds wrong, stores texts or byte vectors by format, then pads each list to a power of
 * two with round_up. verify walks contestants(), using verify_on for single-text converters and
 * verify_bulk for buffer parsers, and stops at the first mismatch.
 */
#include "corpus.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

namespace hexrace::bench {
namespace {

// Twenty-two characters, so random_digits draws each decimal digit with chance 1/22 and each
// letter value with 2/22 across its two cases.
constexpr char kDigits[] = "0123456789abcdefABCDEF";
// 4,096 is 2^12, so the random corpora are a power of two without round_up, and a latency index
// fits in twelve bits.
constexpr std::size_t kTexts = 4096;

// Digits of either case, random.
std::string random_digits(std::mt19937& rng, std::size_t count) {
    // 0 to 21 covers every index of kDigits but not its terminating NUL.
    std::uniform_int_distribution<int> digit(0, 21);
    std::string text(count, '0');
    for (char& c : text) {
        c = kDigits[digit(rng)];
    }
    return text;
}

template <typename Unsigned>
Unsigned reference_value(const char* first, const char* last) {
    // On invalid or out-of-range input std::from_chars leaves the value untouched, so such a text
    // yields 0.
    Unsigned value = 0;
    std::from_chars(first, last, value, 16);
    return value;
}

template <typename Convert>
bool verify_on(const char* name, Convert* convert, const std::vector<Corpus>& corpora) {
    for (const Corpus& corpus : corpora) {
        for (const Text& text : corpus.texts) {
            const auto got = convert(text.data(), text.length);
            // The converter's return type sets the reference width, so a 32-bit converter is
            // compared with from_chars into 32 bits; remove_const_t strips the const of `got`.
            const auto want = reference_value<std::remove_const_t<decltype(got)>>(
                text.data(), text.data() + text.length);
            if (got != want) {
                // Printing text.data() with %s is sound because Text keeps a zero byte after the
                // text.
                std::fprintf(stderr,
                             "%s gives 0x%llX for \"%s\" (%s inputs); std::from_chars gives "
                             "0x%llX. Nothing was timed.\n",
                             name, static_cast<unsigned long long>(got), text.data(),
                             corpus.name.c_str(), static_cast<unsigned long long>(want));
                return false;
            }
        }
    }
    return true;
}

template <typename Out>
bool verify_bulk(const std::string& name, const BulkParser<Out>& parse, const Numbers& numbers) {
    // One slot more than expected, so a parser that finds an extra number returns a larger count
    // and fails the count check.
    std::vector<Out> out(numbers.values.size() + 1);
    const std::size_t count = parse(numbers.text.data(), numbers.text.data() + numbers.text.size(),
                                    out.data(), out.size());
    const bool same = count == numbers.values.size() &&
                      std::equal(numbers.values.begin(), numbers.values.end(), out.begin());
    if (!same) {
        std::fprintf(stderr,
                     "%s parses %zu of the %zu numbers of %s, or not to their values. Nothing was "
                     "timed.\n",
                     name.c_str(), count, numbers.values.size(), numbers.name.c_str());
    }
    return same;
}

// Random lines of `min` to `max` digits, each ended by `end`, to about 1 MiB.
Numbers random_lines(const char* name, Buffer kind, std::uint32_t seed, std::size_t max,
                     const char* end) {
    // bulk and bulk_crlf share the seed and the maximum, so they draw the same lengths and digits;
    // bulk_crlf stops sooner, its values a prefix of bulk's.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> length(1, max);
    Numbers numbers{name, kind, {}, {}};
    for (;;) {
        const std::string digits = random_digits(rng, length(rng));
        // A number that would push the text past 1 MiB (1,048,576 bytes) is dropped with its line
        // end, so the text always ends with `end`.
        if (numbers.text.size() + digits.size() + std::strlen(end) > std::size_t{1} << 20) {
            return numbers;
        }
        numbers.text += digits;
        numbers.text += end;
        // At most 16 digits, so every value fits in 64 bits and from_chars never fails here.
        numbers.values.push_back(
            reference_value<std::uint64_t>(digits.data(), digits.data() + digits.size()));
    }
}

}  // namespace

Text::Text(std::string_view text) : length(text.size()) {
    // Copies at most bytes.size() - 1 characters, so the last byte stays zero from the bytes{}
    // initializer.
    text.copy(bytes.data(), bytes.size() - 1);
}

Corpus fixed_corpus() {
    return {"C0000000", {Text("C0000000")}};
}

Corpus length_corpus(std::size_t length) {
    // substr clamps, so any length above 16 gives the whole pattern; length 3 gives "1a2", named
    // "len3".
    return {"len" + std::to_string(length),
            {Text(std::string_view("1a2B3c4D5e6F7a8B").substr(0, length))}};
}

Corpus mixed_corpus(std::size_t max_digits) {
    // Only width 8 is named plain "mixed"; 16 gives "mixed16".
    std::mt19937 rng(max_digits == 8 ? 0x5eed : 0x5eed16);
    std::uniform_int_distribution<std::size_t> length(1, max_digits);
    Corpus corpus{max_digits == 8 ? "mixed" : "mixed" + std::to_string(max_digits), {}};
    corpus.texts.reserve(kTexts);
    for (std::size_t i = 0; i < kTexts; ++i) {
        corpus.texts.emplace_back(random_digits(rng, length(rng)));
    }
    return corpus;
}

Corpus prefixed_corpus() {
    std::mt19937 rng(0x0f1c);
    std::uniform_int_distribution<std::size_t> length(1, 16);
    Corpus corpus{"prefixed", {}};
    corpus.texts.reserve(kTexts);
    for (std::size_t i = 0; i < kTexts; ++i) {
        // Each text is two prefix characters plus 1 to 16 digits, 3 to 18 bytes in all.
        corpus.texts.emplace_back((rng() % 2 == 0 ? "0x" : "0X") + random_digits(rng, length(rng)));
    }
    return corpus;
}

Corpus wide_corpus() {
    return {"len32", {Text("1a2B3c4D5e6F7a8B9c0DaEbFc1d2E3f4")}};
}

Corpus latency_corpus() {
    std::mt19937 rng(0x1a7e);
    std::vector<std::size_t> order(kTexts);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<std::uint32_t> next(kTexts);
    for (std::size_t i = 0; i < kTexts; ++i) {
        // Linking each shuffled position to the next, and the last back to the first, makes one
        // cycle: following `next` from any index visits all 4,096 before returning.
        next[order[i]] = static_cast<std::uint32_t>(order[(i + 1) % kTexts]);
    }
    Corpus corpus{"latency", {}};
    corpus.texts.reserve(kTexts);
    for (std::size_t i = 0; i < kTexts; ++i) {
        // Shifting a 32-bit value left by 12 drops its top twelve bits; e.g. 0xABCDE123 with next
        // 5 gives 0xDE123000 | 5 = 0xDE123005.
        const std::uint32_t value = static_cast<std::uint32_t>(rng()) << 12 | next[i];
        // Eight digits and the NUL; %08x zero-pads small values to eight digits.
        char text[9];
        std::snprintf(text, sizeof text, rng() % 2 == 0 ? "%08x" : "%08X", value);
        corpus.texts.emplace_back(text);
    }
    return corpus;
}

std::vector<Corpus> corpora32() {
    // Ten corpora: the fixed text, len1 to len8, then mixed.
    std::vector<Corpus> corpora{fixed_corpus()};
    for (std::size_t length = 1; length <= 8; ++length) {
        corpora.push_back(length_corpus(length));
    }
    corpora.push_back(mixed_corpus(8));
    return corpora;
}

std::vector<Corpus> corpora64() {
    std::vector<Corpus> corpora;
    // Seventeen corpora: len1 to len16, then mixed16.
    for (std::size_t length = 1; length <= 16; ++length) {
        corpora.push_back(length_corpus(length));
    }
    corpora.push_back(mixed_corpus(16));
    return corpora;
}

Numbers bulk_buffer() {
    return random_lines("bulk", kBulk, 0xb01c, 16, "\n");
}

std::vector<Numbers> buffers() {
    // bulk32 has at most eight digits a line, so its values fit 32-bit parsers.
    std::vector<Numbers> all{bulk_buffer(),
                             random_lines("bulk_crlf", kBulkCrlf, 0xb01c, 16, "\r\n"),
                             random_lines("bulk32", kBulk32, 0xb032, 8, "\n")};
    // A hexdump without offsets: two-digit words, sixteen a line.
    std::mt19937 rng(0xd0d0);
    Numbers words{"words", kWords, {}, {}};
    // Each word takes three bytes, two digits and a separator, so the loop stops before the text
    // would exceed 1 MiB.
    while (words.text.size() + 3 <= std::size_t{1} << 20) {
        const std::string digits = random_digits(rng, 2);
        words.text += digits;
        words.values.push_back(
            reference_value<std::uint64_t>(digits.data(), digits.data() + digits.size()));
        // The separator follows the value just counted: the 16th, 32nd and so on end a line.
        words.text += words.values.size() % 16 == 0 ? '\n' : ' ';
    }
    all.push_back(std::move(words));
    return all;
}

// A line as an error message shows it: printable ASCII as it is, every other byte as \xNN, and
// no more than 40 bytes of it.
std::string shown_line(std::string_view line) {
    std::string shown;
    for (const char c : line.substr(0, 40)) {
        // Backslash and double quote are escaped too, so the quoted line in a message cannot be
        // misread.
        if (c >= ' ' && c <= '~' && c != '\\' && c != '"') {
            shown += c;
        } else {
            char escaped[5];
            // Five bytes hold "\xNN" and its NUL.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            shown += escaped;
        }
    }
    // Only the first 40 bytes are shown, with "..." marking a longer line.
    return line.size() > 40 ? shown + "..." : shown;
}

bool corpus_format(std::string_view name, CorpusFormat& format) {
    constexpr std::pair<std::string_view, CorpusFormat> kNames[] = {
        {"numbers", CorpusFormat::kNumbers},
        {"prefixed", CorpusFormat::kPrefixed},
        {"bytes", CorpusFormat::kBytes},
        {"dump", CorpusFormat::kDump}};
    for (const auto& [known, value] : kNames) {
        if (name == known) {
            // `format` is written only on a match; an unknown name leaves it as it was.
            format = value;
            return true;
        }
    }
    return false;
}

namespace {

// Reads at most kCorpusBytes of `path`, and one byte more to tell a file that is larger.
bool read_file(const std::string& path, std::string& text, std::string& error) {
    std::error_code why_not;
    // The error_code overload does not throw; if the check fails, fopen below reports the cause.
    if (std::filesystem::is_directory(path, why_not)) {
        error = path + ": is a directory, not a file of lines";
        return false;
    }
    // The deleter closes the file on every return.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               std::fclose);
    if (!file) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    char chunk[1 << 16];
    // Reads while the text is not over the limit; a file of exactly 64 MiB reads 1,024 full
    // chunks, then one empty read, and is accepted at the limit.
    while (text.size() <= kCorpusBytes) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        text.append(chunk, got);
        if (got < sizeof chunk) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    if (text.size() > kCorpusBytes) {
        error = path + ": larger than " + std::to_string(kCorpusBytes >> 20) +
                " MiB, the most the suite reads; time a part of it";
        return false;
    }
    return true;
}

bool is_digit(char c) {
    // string_view(kDigits) stops before the terminating NUL, so '\0' is not a digit.
    return std::string_view(kDigits).find(c) != std::string_view::npos;
}

bool all_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), is_digit);
}

// The bytes of pairs of digits, a pair at a time with std::from_chars.
std::vector<std::uint8_t> pair_values(std::string_view digits) {
    // An odd last digit would be dropped, but fault_of has already made every run of digits even.
    std::vector<std::uint8_t> bytes(digits.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Two digits are at most 0xFF, so the byte never overflows.
        bytes[i] = reference_value<std::uint8_t>(digits.data() + 2 * i, digits.data() + 2 * i + 2);
    }
    return bytes;
}

// Why a line is not of `format`, or nullptr where it is.
const char* fault_of(std::string_view line, CorpusFormat format) {
    constexpr const char* kCutPair = "no dump of hex pairs (a pair cut by white space)";
    constexpr const char* kNotPrefixed =
        "no 0x number alone (\"0x\" or \"0X\", then digits 0-9, a-f, A-F, nothing else)";
    if (format == CorpusFormat::kDump) {
        // Runs of digits of even length, white space between: no pair split by a line end.
        std::size_t run = 0;
        // `run` counts digits since the last white space; "0a1 b2" reaches a space with run 3 and
        // is a cut pair.
        for (const char c : line) {
            if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
                if (run % 2 != 0) {
                    return kCutPair;
                }
                run = 0;
            } else if (is_digit(c)) {
                ++run;
            } else {
                return "no dump of hex pairs (digits 0-9, a-f, A-F in pairs and white space, "
                       "nothing else)";
            }
        }
        return run % 2 != 0 ? kCutPair : nullptr;
    }
    if (format == CorpusFormat::kBytes) {
        // all_digits is true for an empty line, so the empty check is needed to reject it.
        return !all_digits(line) || line.empty()
                   ? "no string of hex bytes alone (pairs of digits 0-9, a-f, A-F, nothing else)"
               : line.size() % 2 != 0 ? "an odd number of digits, no string of hex bytes"
                                      : nullptr;
    }
    std::string_view digits = line;
    if (format == CorpusFormat::kPrefixed) {
        if (!line.starts_with("0x") && !line.starts_with("0X")) {
            return kNotPrefixed;
        }
        digits.remove_prefix(2);
    }
    std::uint64_t value = 0;
    // from_chars takes neither "0x" nor a sign, so "0x1F" unprefixed stops at 'x' and is rejected
    // by the `last` check below; empty digits give invalid_argument.
    const auto [last, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // Checked first, so seventeen or more significant digits are reported as too large, not as
    // malformed.
    if (ec == std::errc::result_out_of_range) {
        return "more than 64 bits";
    }
    if (ec != std::errc{} || last != digits.data() + digits.size()) {
        return format == CorpusFormat::kPrefixed
                   ? kNotPrefixed
                   : "no hexadecimal number alone (digits 0-9, a-f, A-F, nothing else)";
    }
    // The whole line, prefix included, must be shorter than kSlotBytes so Text keeps a zero after
    // it.
    return line.size() >= kSlotBytes ? "longer than the suite's texts (47 bytes)" : nullptr;
}

// Repeats the first items of `items` until their count is a power of two.
template <typename T>
void round_up(std::vector<T>& items) {
    // size & (size - 1) is zero only for a power of two or zero; five items gain copies of items
    // 0, 1 and 2 to make eight, and an empty list stays empty.
    for (std::size_t i = 0; (items.size() & (items.size() - 1)) != 0; ++i) {
        items.push_back(items[i]);
    }
}

}  // namespace

bool read_corpus(const std::string& path, CorpusFormat format, const std::string& workload,
                 UserCorpus& corpus, std::string& error) {
    try {
        std::string text;
        if (!read_file(path, text, error)) {
            return false;
        }
        // Reset only after the file was read, so a file that cannot be read leaves `corpus`
        // untouched.
        corpus = {};
        corpus.format = format;
        corpus.texts.name = workload;
        std::size_t count = 0;  // lines taken
        std::size_t number = 1;
        // `number` counts every line, skipped blanks included, so a message's line number matches
        // the file.
        for (std::size_t start = 0; start < text.size(); ++number) {
            const std::size_t newline = text.find('\n', start);
            const std::size_t end = newline == std::string::npos ? text.size() : newline;
            std::string_view line(text.data() + start, end - start);
            // With no newline, start becomes size + 1 and the loop ends.
            start = end + 1;
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            if (line.empty() && format == CorpusFormat::kDump) {
                continue;  // a dump may have blank lines anywhere
            }
            // A blank line with only CR and LF after it ends the file; a blank line before other
            // text goes on to fault_of and fails.
            if (line.empty() && text.find_first_not_of("\r\n", start) == std::string::npos) {
                break;  // blank lines at the end, as a list of lines may have
            }
            if (const char* why = fault_of(line, format)) {
                error = path + ":" + std::to_string(number) + ": \"" + shown_line(line) + "\" is " +
                        why;
                return false;
            }
            // Checked after the line is validated, so a file fails here only at a valid extra
            // line; dump lines are not limited.
            if (format != CorpusFormat::kDump && count == kCorpusLines) {
                error = path + ": more than " + std::to_string(kCorpusLines) +
                        " lines, the most the suite times; time a part of it";
                return false;
            }
            ++count;
            if (format == CorpusFormat::kBytes) {
                corpus.lines.emplace_back(line);
                corpus.line_bytes.push_back(pair_values(line));
            } else if (format != CorpusFormat::kDump) {
                corpus.texts.texts.emplace_back(line);
            }
        }
        // Zero for an empty file or one of only blank lines.
        if (count == 0) {
            error = path + (format == CorpusFormat::kDump ? ": no pairs" : ": no lines");
            return false;
        }
        if (format == CorpusFormat::kDump) {
            std::string digits;
            // fault_of let through only digits and white space, and the CR was stripped, so this
            // keeps just the digits of every pair.
            std::copy_if(text.begin(), text.end(), std::back_inserter(digits), is_digit);
            corpus.line_bytes.push_back(pair_values(digits));
            // Moved after copy_if has read it; the whole dump is the one item, already a power of
            // two.
            corpus.lines.push_back(std::move(text));
        }
        // Lists a format leaves empty stay empty.
        round_up(corpus.texts.texts);
        round_up(corpus.lines);
        round_up(corpus.line_bytes);
    } catch (const std::bad_alloc&) {
        error = path + ": not enough memory to hold its lines";
        return false;
    }
    return true;
}

std::size_t longest(const Corpus& corpus) {
    // An empty corpus gives 0.
    std::size_t most = 0;
    for (const Text& text : corpus.texts) {
        most = std::max(most, text.length);
    }
    return most;
}

bool fits32(const Corpus& corpus) {
    return std::all_of(corpus.texts.begin(), corpus.texts.end(), [](const Text& text) {
        std::uint32_t value = 0;
        // Only the error code is checked, not how far parsing got: a value over 0xFFFFFFFF fails
        // with out of range.
        return std::from_chars(text.data(), text.data() + text.length, value, 16).ec == std::errc{};
    });
}

bool verify(const std::vector<Corpus>& corpora32, const std::vector<Corpus>& corpora64,
            const std::vector<Numbers>& buffers, std::size_t trick_digits) {
    for (const Contestant& c : contestants()) {
        if (!c.validates && c.max_digits < trick_digits) {
            continue;  // left out of these texts, which are longer than it takes
        }
        if ((c.convert != nullptr && !verify_on(c.name.c_str(), c.convert, corpora32)) ||
            (c.convert64 != nullptr && !verify_on(c.name64.c_str(), c.convert64, corpora64))) {
            return false;
        }
        for (const Numbers& numbers : buffers) {
            // Buffer kinds are bits, so a contestant is checked only on buffers whose bit it sets.
            if ((c.buffers & numbers.kind) == 0) {
                continue;
            }
            // Both widths are checked against the same 64-bit reference values, which is why
            // bulk32 stays in buffers of at most eight digits.
            if ((c.bulk64 && !verify_bulk(c.name, c.bulk64, numbers)) ||
                (c.bulk32 && !verify_bulk(c.name, c.bulk32, numbers))) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace hexrace::bench

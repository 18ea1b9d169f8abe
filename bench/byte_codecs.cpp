/*
 * Builds the list of hex codecs the benchmark times and the inputs they run over, and checks each
 * codec against those inputs before any timing. The list holds the library's public entries, one
 * entry for each internal path this CPU can run, a memcpy floor, loops over the standard library's
 * converters, and optional wrappers of other libraries. make_codecs and make_inputs each run once,
 * behind the function-local statics in byte_codecs and byte_inputs. verify_codecs reads both and
 * returns false at the first codec whose output differs, after printing which one.
 */
#include "byte_codecs.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "hex_converters.h"
#include "paths.h"

namespace hexrace::bench {
namespace {

// A finished decode: `last` as the stop point, no error, and `count` bytes written.
HexListResult done(const char* last, std::size_t count) {
    return {last, std::errc{}, count};
}

// A refused decode: `at` is the first character that could not be taken, and `count` is the number
// of bytes written before it.
HexListResult failed(const char* at, std::size_t count) {
    return {at, std::errc::invalid_argument, count};
}

// The library's entries are called as they are, one real call each, like the peers' wrappers.
Decoder* const kDecodeHex = decode_hex;
Decoder* const kDecodeHexSpaced = decode_hex_spaced;
SeparatedDecoder* const kDecodeHexSeparated = decode_hex_separated;
Encoder* const kEncodeHex = encode_hex;

// The loop a user writes with the standard library: std::from_chars on each pair, which must take
// both digits.
HEXRACE_NOINLINE HexListResult from_chars_pairs(const char* first, const char* last,
                                                std::uint8_t* out, std::size_t capacity) {
    std::size_t count = 0;
    // Each step takes two characters. An odd length fails on the last one: "abc" decodes "ab",
    // then stops at first + 2 with count 1. Checking `count == capacity` before the call keeps
    // out[count] inside the buffer.
    for (const char* p = first; p != last; p += 2, ++count) {
        if (last - p < 2 || count == capacity ||
            std::from_chars(p, p + 2, out[count], 16).ptr != p + 2) {
            return failed(p, count);
        }
    }
    return done(last, count);
}

// Space and the five controls \t, \n, \v, \f and \r (0x09 to 0x0D).
constexpr bool is_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The same, skipping white space before each pair.
HEXRACE_NOINLINE HexListResult from_chars_spaced(const char* first, const char* last,
                                                 std::uint8_t* out, std::size_t capacity) {
    std::size_t count = 0;
    for (const char* p = first;; p += 2, ++count) {
        // White space is skipped only before a pair. A space between a pair's two digits leaves
        // from_chars one digit short, and the pair fails.
        while (p != last && is_space(*p)) {
            ++p;
        }
        if (p == last) {
            return done(last, count);
        }
        if (last - p < 2 || count == capacity ||
            std::from_chars(p, p + 2, out[count], 16).ptr != p + 2) {
            return failed(p, count);
        }
    }
}

// The same with a separator between every two pairs, exactly one, as Java's
// HexFormat.ofDelimiter(":").parseHex takes it.
HEXRACE_NOINLINE HexListResult from_chars_separated(const char* first, const char* last,
                                                    char separator, std::uint8_t* out,
                                                    std::size_t capacity) {
    std::size_t count = 0;
    // Each step takes a pair and the separator after it, three characters.
    for (const char* p = first; p != last; p += 3, ++count) {
        if (last - p < 2 || count == capacity ||
            std::from_chars(p, p + 2, out[count], 16).ptr != p + 2) {
            return failed(p, count);
        }
        // Exactly two characters left means the last pair is taken, with no separator after it.
        if (last - p == 2) {
            return done(last, count + 1);
        }
        // The pair at p has been written, so the failure counts it and points at the byte that
        // should have been the separator.
        if (p[2] != separator) {
            return failed(p + 2, count + 1);
        }
    }
    // The loop only reaches p == last when the text is empty or ends in a separator. For "ab:",
    // the pair is taken, p moves to last, and the result is failed(last, 1).
    return failed(last, count);  // a separator after the last pair, or nothing at all
}

// std::sscanf with "%2hhx" on each pair, copied into a text of its own: on the whole buffer,
// glibc's sscanf measures the rest of it at every call. It takes a sign, "0x" and white space.
HEXRACE_NOINLINE HexListResult sscanf_pairs(const char* first, const char* last, std::uint8_t* out,
                                            std::size_t capacity) {
    std::size_t count = 0;
    for (const char* p = first; p != last; p += 2, ++count) {
        // p[1] is read only when two characters remain. The odd last digit is refused on the next
        // line in any case.
        const char pair[3] = {p[0], last - p < 2 ? '\0' : p[1], '\0'};
        unsigned char byte = 0;
        // The table marks this loop as not validating, so verify_codecs only compares its output
        // on well-formed text.
        if (last - p < 2 || count == capacity || std::sscanf(pair, "%2hhx", &byte) != 1) {
            return failed(p, count);
        }
        out[count] = byte;
    }
    return done(last, count);
}

// std::snprintf with "%02x" for each byte; it writes a NUL after each pair, which the next pair
// overwrites, and one after the last, for which the caller leaves room.
HEXRACE_NOINLINE char* snprintf_pairs(const std::uint8_t* first, const std::uint8_t* last,
                                      char* out, HexCase) {
    for (; first != last; ++first, out += 2) {
        // A size of 3 leaves room for snprintf's NUL, and `out` then moves on by just 2.
        std::snprintf(out, 3, "%02x", *first);
    }
    return out;
}

// std::to_chars in base 16 for each byte, with the leading zero it leaves out.
HEXRACE_NOINLINE char* to_chars_pairs(const std::uint8_t* first, const std::uint8_t* last,
                                      char* out, HexCase) {
    for (; first != last; ++first, out += 2) {
        out[0] = '0';
        // For a byte under 16, to_chars writes one digit at out + 1, after the '0': 0x0a gives
        // "0a". Larger bytes overwrite both places. The digits are always lower case, whatever
        // case is asked for.
        std::to_chars(out + (*first < 16), out + 2, *first, 16);
    }
    return out;
}

// memcpy of the text: the limit of any call that reads and writes it once. `out` has room for
// the whole text.
HEXRACE_NOINLINE HexListResult copy_text(const char* first, const char* last, std::uint8_t* out,
                                         std::size_t) {
    std::memcpy(out, first, static_cast<std::size_t>(last - first));
    // The count is half the text's length, with no check of any character.
    return done(last, static_cast<std::size_t>(last - first) / 2);
}

HEXRACE_NOINLINE HexListResult copy_separated(const char* first, const char* last, char,
                                              std::uint8_t* out, std::size_t capacity) {
    // The separator is ignored; the text is copied as it is.
    return copy_text(first, last, out, capacity);
}

HEXRACE_NOINLINE char* copy_bytes(const std::uint8_t* first, const std::uint8_t* last, char* out,
                                  HexCase) {
    // As many bytes as the encoders write: twice the input, read from the input and after it.
    const auto size = static_cast<std::size_t>(last - first);
    // Writes 2 * size bytes in two copies of the input, as many bytes as an encoder writes.
    std::memcpy(out, first, size);
    std::memcpy(out + size, first, size);
    return out + 2 * size;
}

std::vector<ByteCodec> make_codecs() {
    std::vector<ByteCodec> all;
    all.push_back({.name = "decode_hex",
                   .spaced_name = "decode_hex_spaced",
                   .encode_name = "encode_hex",
                   .separated_name = "decode_hex_separated",
                   .decode = kDecodeHex,
                   .decode_spaced = kDecodeHexSpaced,
                   .decode_separated = kDecodeHexSeparated,
                   .encode = kEncodeHex});
    // Each path this CPU can take, called as the public functions call it once they have chosen.
    for (const parse_detail::ListPath& path : parse_detail::list_paths()) {
        // Only paths that run on this CPU are listed, so the list's length depends on the machine.
        if (path.runs_here()) {
            // The path's name, in brackets, follows each of the four entry names.
            const std::string tag = std::string(" [") + path.name + "]";
            all.push_back({.name = "decode_hex" + tag,
                           .spaced_name = "decode_hex_spaced" + tag,
                           .encode_name = "encode_hex" + tag,
                           .separated_name = "decode_hex_separated" + tag,
                           .decode = path.bytes->decode,
                           .decode_spaced = path.bytes->decode_spaced,
                           .decode_separated = path.bytes->decode_separated,
                           .encode = path.bytes->encode});
        }
    }
    // verify_codecs skips this entry by the name "memcpy", so that name must stay as it is.
    all.push_back({.name = "memcpy",
                   .validates = false,
                   .decode = copy_text,
                   .decode_spaced = copy_text,
                   .decode_separated = copy_separated,
                   .encode = copy_bytes});
    all.push_back({.name = "std::from_chars loop",
                   .spaced_name = "white space + std::from_chars loop",
                   .encode_name = "std::to_chars loop",
                   .separated_name = "std::from_chars loop, one ':' between pairs",
                   .decode = from_chars_pairs,
                   .decode_spaced = from_chars_spaced,
                   .decode_separated = from_chars_separated,
                   .encode = to_chars_pairs});
    // No spaced or separated decoder is set here. verify_codecs checks each decoder only where it
    // is non-null.
    all.push_back({.name = "sscanf %2hhx loop",
                   .encode_name = "snprintf %02x loop",
                   .validates = false,
                   .decode = sscanf_pairs,
                   .encode = snprintf_pairs});
#if HEXRACE_HAVE_ABSL
    all.push_back({.name = "absl::HexStringToBytes",
                   .encode_name = "absl::BytesToHexString",
                   .validates = false,
                   .decode = absl_decode,
                   .encode = absl_encode});
#endif
#if HEXRACE_HAVE_BOOST
    all.push_back({.name = "boost::algorithm::unhex",
                   .encode_name = "boost::algorithm::hex_lower",
                   .decode = boost_decode,
                   .encode = boost_encode});
#endif
#if HEXRACE_HAVE_OPENSSL
    // upper = true makes verify_codecs compare this codec's output with upper-cased expected text.
    all.push_back({.name = "OPENSSL_hexstr2buf_ex",
                   .encode_name = "OPENSSL_buf2hexstr_ex",
                   .separated_name = "OPENSSL_hexstr2buf_ex ':'",
                   .decode = openssl_decode,
                   .decode_separated = openssl_decode_separated,
                   .encode = openssl_encode,
                   .upper = true});
#endif
    return all;
}

ByteInputs make_inputs() {
    // A fixed seed gives the same inputs on every run, so every codec is timed on the same data.
    std::mt19937 rng(0xb17e5);
    ByteInputs inputs;
    // 512 KiB of random bytes, which encode to 1 MiB of digits.
    inputs.bytes.resize(512 * 1024);
    for (std::uint8_t& byte : inputs.bytes) {
        byte = static_cast<std::uint8_t>(rng());
    }
    inputs.text.resize(2 * inputs.bytes.size());
    encode_hex(inputs.bytes.data(), inputs.bytes.data() + inputs.bytes.size(), inputs.text.data());
    // Lines of 60 digits, each ending in '\n'. 1,048,576 digits make 17,476 full lines, and append
    // clamps the last line to the 16 digits left.
    for (std::size_t i = 0; i < inputs.text.size(); i += 60) {
        inputs.spaced.append(inputs.text, i, 60);
        inputs.spaced += '\n';
    }
    // (1 << 20) / 3 is 349,525 bytes. With n pairs and n − 1 colons, the text is 1,048,574
    // characters, about the size of the other texts.
    inputs.separated_bytes.assign(inputs.bytes.begin(), inputs.bytes.begin() + (1 << 20) / 3);
    inputs.separated.resize(3 * inputs.separated_bytes.size() - 1);
    encode_hex_separated(inputs.separated_bytes.data(),
                         inputs.separated_bytes.data() + inputs.separated_bytes.size(),
                         inputs.separated.data(), ':');
    // 4096 random 32-byte values, each kept beside its 64-digit text.
    for (int i = 0; i < 4096; ++i) {
        std::vector<std::uint8_t> digest(32);
        for (std::uint8_t& byte : digest) {
            byte = static_cast<std::uint8_t>(rng());
        }
        std::string text(64, '\0');
        encode_hex(digest.data(), digest.data() + 32, text.data());
        inputs.digests.push_back(std::move(text));
        inputs.digest_bytes.push_back(std::move(digest));
    }
    return inputs;
}

}  // namespace

bool check_decode(const ByteCodec& codec, Decoder* decode, const char* workload,
                  const std::string& text, const std::vector<std::uint8_t>& want) {
    // One spare byte after the expected count is dropped before the comparison. The capacity
    // passed is exactly want.size().
    std::vector<std::uint8_t> got(want.size() + 1, 0x5A);
    const HexListResult result =
        decode(text.data(), text.data() + text.size(), got.data(), want.size());
    got.pop_back();
    // The error code, the count and the bytes themselves must all match.
    if (result.ec != std::errc{} || result.count != want.size() || got != want) {
        std::fprintf(stderr, "%s does not decode the %s text to its bytes. Nothing was timed.\n",
                     codec.name.c_str(), workload);
        return false;
    }
    return true;
}

const ByteInputs& byte_inputs() {
    // Built on the first call only; later calls return the same object.
    static const ByteInputs inputs = make_inputs();
    return inputs;
}

bool verify_codecs() {
    const ByteInputs& in = byte_inputs();
    for (const ByteCodec& codec : byte_codecs()) {
        // memcpy's output is the text itself, never the decoded bytes, so it would fail every
        // check.
        if (codec.name == "memcpy") {
            continue;
        }
        std::vector<std::uint8_t> separated(in.separated_bytes.size() + 1, 0x5A);
        // A codec without a separated decoder is given a result with no error and the full count,
        // so the check below passes it.
        const HexListResult undone =
            codec.decode_separated == nullptr
                ? HexListResult{nullptr, std::errc{}, in.separated_bytes.size()}
                : codec.decode_separated(in.separated.data(),
                                         in.separated.data() + in.separated.size(), ':',
                                         separated.data(), in.separated_bytes.size());
        separated.pop_back();
        if (undone.ec != std::errc{} || undone.count != in.separated_bytes.size() ||
            (codec.decode_separated != nullptr && separated != in.separated_bytes)) {
            std::fprintf(stderr,
                         "%s does not decode the decode_separated text to its bytes. Nothing was "
                         "timed.\n",
                         codec.name.c_str());
            return false;
        }
        // Only the first digest is checked; the one-megabyte text is decoded both plain and with
        // line ends.
        if ((codec.decode != nullptr &&
             (!check_decode(codec, codec.decode, "decode", in.text, in.bytes) ||
              !check_decode(codec, codec.decode, "digest", in.digests[0], in.digest_bytes[0]))) ||
            (codec.decode_spaced != nullptr &&
             !check_decode(codec, codec.decode_spaced, "decode_spaced", in.spaced, in.bytes))) {
            return false;
        }
        if (codec.encode != nullptr) {
            // The extra byte takes the NUL that snprintf_pairs writes after its last pair; it is
            // removed before the comparison.
            std::string text(in.text.size() + 1, '\0');
            // Every encoder is asked for lower case; a codec marked upper is held to the
            // upper-cased text instead.
            codec.encode(in.bytes.data(), in.bytes.data() + in.bytes.size(), text.data(),
                         HexCase::lower);
            text.pop_back();
            std::string want = in.text;
            if (codec.upper) {
                for (char& c : want) {
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                }
            }
            if (text != want) {
                std::fprintf(stderr,
                             "%s does not encode the bytes as their text. Nothing was "
                             "timed.\n",
                             codec.name.c_str());
                return false;
            }
        }
    }
    return true;
}

const std::vector<ByteCodec>& byte_codecs() {
    // Built once on first use. make_codecs runs each codec's runs_here check only then.
    static const std::vector<ByteCodec> all = make_codecs();
    return all;
}

}  // namespace hexrace::bench

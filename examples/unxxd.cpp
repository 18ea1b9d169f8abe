// `xxd -r -p` as a filter, strict: hex text with white space anywhere between pairs (xxd -p,
// od -An -v -tx1, "de ad be ef") on standard input, the bytes on standard output, a megabyte of
// text at a time in constant memory, whatever the input's size. A pair or a line end split
// between two reads is decoded whole: HexStreamDecoder carries what one read leaves to the next.
// A byte that is no digit, a space inside a pair or a lone last digit stops it, every byte before
// written, with the offset of that byte.
#include <hexrace/bytes.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

int main() {
    constexpr std::size_t kChunk = 1 << 20;
    std::vector<char> text(kChunk);
    std::vector<std::uint8_t> bytes(hexrace::HexStreamDecoder::room_for(kChunk));
    hexrace::HexStreamDecoder decoder;
    hexrace::HexStreamResult result{0, std::errc{}, 0};
    std::size_t size = 0;
    while (result.ec == std::errc{} && (size = std::fread(text.data(), 1, kChunk, stdin)) != 0) {
        result = decoder.decode(text.data(), text.data() + size, bytes.data(), bytes.size());
        if (std::fwrite(bytes.data(), 1, result.count, stdout) != result.count) {
            std::fprintf(stderr, "unxxd: write error: %s\n", std::strerror(errno));
            return 1;
        }
    }
    if (std::ferror(stdin)) {  // a folder, say
        std::fprintf(stderr, "unxxd: standard input: %s\n", std::strerror(errno));
        return 1;
    }
    if (result.ec == std::errc{}) {
        result = decoder.finish();
    }
    if (result.ec != std::errc{}) {
        std::fprintf(stderr, "unxxd: byte %llu is no hex digit, or breaks a pair\n",
                     static_cast<unsigned long long>(result.offset));
        return 1;
    }
    if (result.offset == 0) {
        std::fprintf(stderr, "unxxd: no input\n");
        return 1;
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "unxxd: write error: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

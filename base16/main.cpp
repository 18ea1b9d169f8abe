// base16: hexadecimal text on the command line, in the manner of base64(1). Encodes a file or
// standard input as hex digits (60 a line, as xxd -p writes them), or decodes such text, strictly
// by default: digits of either case and white space between pairs, nothing else.
#include <getopt.h>

#include <hexrace/version.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "files.h"
#include "filter.h"

namespace {

constexpr const char* kUsage = "Usage: base16 [OPTION]... [FILE]\n";

constexpr const char* kHelp =
    "Base16 (hexadecimal) encode or decode FILE, or standard input, to standard output.\n"
    "\n"
    "With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "Mandatory arguments to long options are mandatory for short options too.\n"
    "  -d, --decode          decode hex text to bytes: digits of either case, white\n"
    "                          space between pairs, nothing else\n"
    "  -i, --ignore-garbage  when decoding, skip every byte that is no hex digit\n"
    "  -w, --wrap=COLS       wrap encoded lines after COLS digits (default 60, as\n"
    "                          xxd -p; an even number); 0: no line end at all\n"
    "  -u, --upper           encode with upper-case letters (default lower case)\n"
    "      --check           decode without writing: exit 0 if the text is valid,\n"
    "                          1 with its fault if not\n"
    "      --help            display this help and exit\n"
    "      --version         output version information and exit\n"
    "\n"
    "Decoding stops at the first fault, with every byte before it written, says where\n"
    "(FILE:LINE:COLUMN and the byte's offset) on standard error, and exits 1.\n";

int usage_error(const std::string& message) {
    if (!message.empty()) {
        std::fprintf(stderr, "base16: %s\n", message.c_str());
    }
    std::fprintf(stderr, "%sTry 'base16 --help' for more information.\n", kUsage);
    return 1;
}

// COLS for --wrap: a decimal count of digits, even, so that no line ends inside a pair; any
// size, as the output's buffer does not depend on it.
bool parse_wrap(const char* text, std::size_t& wrap) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || value % 2 != 0 || errno == ERANGE ||
        value > SIZE_MAX / 2) {
        return false;
    }
    wrap = static_cast<std::size_t>(value);
    return true;
}

// What --help and --version print, with an error, as any other write, if it cannot be written.
int print(const char* text) {
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "base16: write error: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

// Why getopt_long refused a long option: an argument given to one that takes none, or none such.
std::string refused_long(const std::string& given, const option* options) {
    const std::size_t equals = given.find('=');
    if (equals != std::string::npos) {
        const std::string name = given.substr(2, equals - 2);
        for (const option* o = options; o->name != nullptr; ++o) {
            if (!name.empty() && std::strncmp(o->name, name.c_str(), name.size()) == 0) {
                return std::string("option '--") + o->name + "' doesn't allow an argument";
            }
        }
    }
    return "unrecognized option '" + given + "'";
}

// A file name as messages show it: as given, unless it holds a control byte, which could move
// the cursor or recolour the terminal; then in the shell's $'...' form, which can be pasted back.
std::string shown_name(const char* name) {
    const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
    const std::string_view plain(name);
    if (std::none_of(plain.begin(), plain.end(), control)) {
        return std::string(plain);
    }
    std::string shown = "$'";
    for (const unsigned char c : plain) {
        static constexpr char kNamed[] = "abtnvfr";  // \a (0x07) to \r (0x0D)
        if (c >= 0x07 && c <= 0x0D) {
            shown += {'\\', kNamed[c - 0x07]};
        } else if (control(c)) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            shown += code;
        } else {
            if (c == '\\' || c == '\'') {
                shown += '\\';
            }
            shown += static_cast<char>(c);
        }
    }
    return shown + "'";
}

}  // namespace

int main(int argc, char** argv) {
    enum { kCheck = 256, kHelpOption, kVersion };
    static const option kOptions[] = {
        {"decode", no_argument, nullptr, 'd'},       {"ignore-garbage", no_argument, nullptr, 'i'},
        {"wrap", required_argument, nullptr, 'w'},   {"upper", no_argument, nullptr, 'u'},
        {"check", no_argument, nullptr, kCheck},     {"help", no_argument, nullptr, kHelpOption},
        {"version", no_argument, nullptr, kVersion}, {nullptr, 0, nullptr, 0},
    };
    bool decoding = false;
    base16::EncodeOptions encoding;
    base16::DecodeOptions decoding_options;
    opterr = 0;  // its messages are ours, in the family's words
    // The argument that getopt_long takes next: unchanged after a call, it is still inside a group
    // of short options ("-xd"), which is where a refused letter came from.
    int next = optind;
    for (int option; (option = getopt_long(argc, argv, ":diw:u", kOptions, nullptr)) != -1;
         next = optind) {
        const bool long_form = optind > next && std::strncmp(argv[optind - 1], "--", 2) == 0;
        switch (option) {
            case 'd':
                decoding = true;
                break;
            case 'i':
                decoding_options.ignore_garbage = true;
                break;
            case 'w':
                if (!parse_wrap(optarg, encoding.wrap)) {
                    return usage_error(std::string("invalid wrap size: '") + optarg +
                                       "' (an even number of digits, or 0)");
                }
                break;
            case 'u':
                encoding.upper = true;
                break;
            case kCheck:
                decoding = true;
                decoding_options.check = true;
                break;
            case kHelpOption:
                return print((std::string(kUsage) + kHelp).c_str());
            case kVersion:
                return print(("base16 (hexrace) " HEXRACE_VERSION_STRING "\n"
                              "Copyright (C) 2026 the hexrace authors.\n"
                              "License MIT: <https://opensource.org/licenses/MIT>.\n"
                              "This is free software: you are free to change and redistribute "
                              "it.\n"));
            case ':':  // as getopt_long would say it
                return usage_error(long_form ? std::string("option '") + argv[optind - 1] +
                                                   "' requires an argument"
                                             : std::string("option requires an argument -- '") +
                                                   static_cast<char>(optopt) + "'");
            default:
                return usage_error(long_form ? refused_long(argv[optind - 1], kOptions)
                                             : std::string("invalid option -- '") +
                                                   static_cast<char>(optopt) + "'");
        }
    }
    if (argc - optind > 1) {
        return usage_error(std::string("extra operand '") + argv[optind + 1] + "'");
    }
    const char* const name = optind < argc ? argv[optind] : "-";
    const std::string shown = shown_name(name);
    base16::prepare_streams();
    int error = 0;
    const int fd = base16::open_input(name, error);
    if (fd < 0) {
        std::fprintf(stderr, "base16: %s: %s\n", shown.c_str(), base16::error_text(error).c_str());
        return 1;
    }
    const int status = decoding ? base16::decode(fd, shown.c_str(), decoding_options)
                                : base16::encode(fd, shown.c_str(), encoding);
    base16::close_input(fd);
    return status;
}

// How much of a process's address space each kind of mapping takes, from /proc/PID/maps:
//   maps < /proc/$$/maps    (a shell's; "< /proc/self/maps" reads nothing: the program replaces
//                            the process that opened it, whose map the file was)
// Each line starts "start-end perms offset ...": parse_hex stops at the "-" and says where, so the
// end address is parsed from the byte after it. A line that does not read so is reported, with
// the byte at fault, not guessed at.
#include <hexrace/parse.h>

#include <cstdint>
#include <iostream>
#include <map>
#include <string>

#include "lines.h"

// The range and permissions a line starts with; where it does not start so, the byte at fault
// (the number's first where it is too large; the line's end where it ends too soon).
const char* read_range(const std::string& line, std::uint64_t& start, std::uint64_t& end,
                       std::string& perms) {
    const char* const first = line.data();
    const char* const last = first + line.size();
    const auto low = hexrace::parse_hex(first, last, start);
    if (low.ec != std::errc{} || low.ptr == last || *low.ptr != '-') {
        return low.ec == std::errc::result_out_of_range ? first : low.ptr;
    }
    const auto high = hexrace::parse_hex(low.ptr + 1, last, end);
    if (high.ec != std::errc{} || high.ptr == last || *high.ptr != ' ') {
        return high.ec == std::errc::result_out_of_range ? low.ptr + 1 : high.ptr;
    }
    if (last - high.ptr < 5) {
        return last;
    }
    perms.assign(high.ptr + 1, 4);
    return end < start ? low.ptr + 1 : nullptr;
}

int main() {
    std::ios::sync_with_stdio(false);
    std::map<std::string, std::uint64_t> bytes_by_perms;
    std::string line;
    std::size_t number = 0;
    for (Line read; (read = read_line(std::cin, line)) != Line::kEnd;) {
        ++number;
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        std::string perms;
        const char* const fault =
            read == Line::kTooLong ? nullptr : read_range(line, start, end, perms);
        if (read == Line::kTooLong || fault != nullptr) {
            std::cerr << "maps: line " << number;
            if (read == Line::kTooLong) {
                std::cerr << ": too long";
            } else if (fault == line.data() + line.size()) {
                std::cerr << ": it ends";
            } else {
                std::cerr << ", byte " << fault - line.data() + 1 << " (" << shown(*fault) << ")";
            }
            std::cerr << ": no \"start-end perms\" there\n";
            return 1;
        }
        bytes_by_perms[perms] += end - start;
    }
    if (number == 0) {
        std::cerr << "maps: no input\n";
        return 1;
    }
    for (const auto& [perms, bytes] : bytes_by_perms) {
        std::cout << perms << ' ' << bytes / 1024 << " KiB\n";
    }
    return 0;
}

// What the line-by-line examples share: a line read with a bound on its length, so that a huge
// input without line ends (a binary file, say) is refused after its first line rather than held
// in memory whole, and a byte a program did not expect, shown as its code rather than echoed to
// the terminal.
#pragma once

#include <cstddef>
#include <cstdio>
#include <iostream>
#include <string>

enum class Line { kRead, kEnd, kTooLong };

// The next line of `in` into `line`, without its "\n" (a "\r" before it stays). A last line
// without its "\n" is read too.
inline Line read_line(std::istream& in, std::string& line, std::size_t longest = 65536) {
    line.clear();
    for (char c; in.get(c);) {
        if (c == '\n') {
            return Line::kRead;
        }
        if (line.size() == longest) {
            return Line::kTooLong;
        }
        line.push_back(c);
    }
    return line.empty() ? Line::kEnd : Line::kRead;
}

// A byte as a message shows it: 0x41 'A', or 0x00 alone for one that does not print.
inline std::string shown(char byte) {
    const auto code = static_cast<unsigned char>(byte);
    char text[16];
    if (code >= 0x20 && code < 0x7F) {
        std::snprintf(text, sizeof text, "0x%02x '%c'", code, byte);
    } else {
        std::snprintf(text, sizeof text, "0x%02x", code);
    }
    return text;
}

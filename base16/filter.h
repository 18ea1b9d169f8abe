// base16's two directions, each a loop of large reads and writes over fixed buffers: whatever the
// input's size, a few megabytes of memory.
#pragma once

#include <cstddef>

namespace base16 {

struct EncodeOptions {
    std::size_t wrap = 60;  // digits a line, an even number; 0 for one line without an end
    bool upper = false;
};

struct DecodeOptions {
    bool ignore_garbage = false;  // skip every byte that is no digit
    bool check = false;           // write nothing
};

// Each reads `fd` (named `name` in messages) to its end and writes standard output; on a fault it
// writes the message to standard error and returns 1, having written every byte before it; 0
// otherwise. A closed pipe ends it quietly, with 1.
int encode(int fd, const char* name, const EncodeOptions& options);
int decode(int fd, const char* name, const DecodeOptions& options);

}  // namespace base16

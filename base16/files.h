// What base16 needs of the operating system: its input file, read and written in large pieces,
// and the system's words for what went wrong. One backend per OS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace base16 {

// Readies the standard streams: binary on Windows, so that no byte is translated; larger pipe
// buffers where the system has them.
void prepare_streams();

// Opens `name` for reading, "-" being standard input; -1 and the reason (errno's) otherwise. A
// folder is refused here (EISDIR) where the system would open it.
int open_input(const char* name, int& error);

// Reads up to `size` bytes, fewer at a pipe or terminal, retrying an interrupted read: the count,
// 0 at the end of the input, -1 and the reason on an error.
std::ptrdiff_t read_some(int fd, char* buffer, std::size_t size, int& error);

// Writes all `size` bytes to standard output, going on after short or interrupted writes: true,
// or false and the reason. A closed pipe is `closed_pipe` (where SIGPIPE did not end the program).
bool write_all(const char* bytes, std::size_t size, int& error);
bool closed_pipe(int error);

void close_input(int fd);

// Whether `fd` is a file that read_again can read, and where in it the stream begins (standard
// input may have been read from before); where not, messages count lines as the stream goes.
bool rereadable(int fd, std::uint64_t& start);

// Reads up to `size` bytes of the file at `offset` again, without moving where read_some reads:
// the count, 0 at its end, -1 and the reason on an error.
std::ptrdiff_t read_again(int fd, std::uint64_t offset, char* buffer, std::size_t size, int& error);

// The system's text for an errno value.
std::string error_text(int error);

}  // namespace base16

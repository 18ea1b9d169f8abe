// base16's files on Windows: the C runtime's descriptors in binary mode, so that a decoded 0x0A
// stays one byte and a 0x1A in the input is no end of file.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "files.h"

namespace base16 {

void prepare_streams() {
    (void)_setmode(0, _O_BINARY);
    (void)_setmode(1, _O_BINARY);
}

int open_input(const char* name, int& error) {
    if (std::strcmp(name, "-") == 0) {
        return 0;
    }
    // The runtime refuses a folder as "Permission denied"; say what it is.
    struct _stat64 status {};
    if (_stat64(name, &status) == 0 && (status.st_mode & _S_IFDIR) != 0) {
        error = EISDIR;
        return -1;
    }
    const int fd = _open(name, _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        error = errno;
    }
    return fd;
}

std::ptrdiff_t read_some(int fd, char* buffer, std::size_t size, int& error) {
    const int count = _read(fd, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
    if (count < 0) {
        error = errno;
    }
    return count;
}

bool write_all(const char* bytes, std::size_t size, int& error) {
    while (size != 0) {
        const unsigned piece = static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
        const int count = _write(1, bytes, piece);
        if (count <= 0) {
            error = count < 0 ? errno : EIO;
            return false;
        }
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

bool closed_pipe(int error) {
    return error == EPIPE;
}

void close_input(int fd) {
    if (fd != 0) {
        (void)_close(fd);
    }
}

// The runtime has no positioned read; messages count lines as the stream goes.
bool rereadable(int, std::uint64_t&) {
    return false;
}

std::ptrdiff_t read_again(int, std::uint64_t, char*, std::size_t, int& error) {
    error = ENOSYS;
    return -1;
}

std::string error_text(int error) {
    return std::strerror(error);
}

}  // namespace base16

// base16's files on POSIX systems: read(2) and write(2) on descriptors, no stdio buffering.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files.h"

namespace base16 {

void prepare_streams() {
#if defined(F_SETPIPE_SZ)
    // A megabyte a pipe (Linux; refused quietly above the user's limit): a read or a write then
    // moves a megabyte instead of 64 KiB, and the programs on either side switch that much less.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
        struct stat status {};
        if (fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode)) {
            (void)fcntl(fd, F_SETPIPE_SZ, 1 << 20);
        }
    }
#endif
}

int open_input(const char* name, int& error) {
    if (std::strcmp(name, "-") == 0) {
        return STDIN_FILENO;
    }
    int fd;
    do {
        fd = open(name, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return -1;
    }
#if defined(POSIX_FADV_SEQUENTIAL)
    (void)posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return fd;
}

std::ptrdiff_t read_some(int fd, char* buffer, std::size_t size, int& error) {
    for (;;) {
        const ssize_t count = read(fd, buffer, size);
        if (count >= 0) {
            return count;
        }
        if (errno != EINTR) {
            error = errno;  // EISDIR for a folder, on standard input too
            return -1;
        }
    }
}

bool write_all(const char* bytes, std::size_t size, int& error) {
    while (size != 0) {
        const ssize_t count = write(STDOUT_FILENO, bytes, size);
        if (count < 0 && errno == EINTR) {
            continue;
        }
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
    if (fd != STDIN_FILENO) {
        (void)close(fd);
    }
}

bool rereadable(int fd, std::uint64_t& start) {
    struct stat status {};
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || at < 0) {
        return false;
    }
    start = static_cast<std::uint64_t>(at);
    return true;
}

std::ptrdiff_t read_again(int fd, std::uint64_t offset, char* buffer, std::size_t size,
                          int& error) {
    for (;;) {
        const ssize_t count = pread(fd, buffer, size, static_cast<off_t>(offset));
        if (count >= 0 || errno != EINTR) {
            error = count < 0 ? errno : 0;
            return count;
        }
    }
}

std::string error_text(int error) {
    return std::strerror(error);
}

}  // namespace base16

// The CPU time of writing a file's bytes alone: write_bytes IN OUT RUNS reads
// IN into memory, then writes it to OUT (made anew) with write() in blocks of
// 256 KiB, as tagwell writes a file, RUNS times, and prints the least CPU
// (user + system) of the writes in seconds. Reading IN is no part of the
// figure, and the bytes are the very ones written, not zeros.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool readAll(const char* path, std::vector<char>& out) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char chunk[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        out.insert(out.end(), chunk, chunk + n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

bool writeAll(const char* path, const std::vector<char>& bytes) {
    constexpr std::size_t kBlock = 256 * 1024;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t want = std::min(kBlock, bytes.size() - at);
        const ssize_t n = ::write(fd, bytes.data() + at, want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        at += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: write_bytes IN OUT RUNS\n");
        return 2;
    }
    std::vector<char> bytes;
    if (!readAll(argv[1], bytes)) {
        std::fprintf(stderr, "write_bytes: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    const int runs = std::max(1, std::atoi(argv[3]));
    double least = -1;
    for (int k = 0; k < runs; ++k) {
        // Each run makes the file anew; freeing the last run's file is no
        // part of this one.
        ::unlink(argv[2]);
        const double before = cpuSeconds();
        if (!writeAll(argv[2], bytes)) {
            std::fprintf(stderr, "write_bytes: %s: %s\n", argv[2], std::strerror(errno));
            return 1;
        }
        const double spent = cpuSeconds() - before;
        if (least < 0 || spent < least) least = spent;
    }
    ::unlink(argv[2]);
    std::printf("%.6f\n", least);
    return 0;
}

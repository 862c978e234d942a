#include "textio/replace_file.h"

#include "textio/char_table.h"
#include "textio/charset.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tagwell {

namespace {

namespace fs = std::filesystem;

Failure errnoFailure() {
    return fail(std::strerror(errno));
}

class RealSaveFileOps : public SaveFileOps {
  public:
    Result<TempFile> createTemp(const fs::path& dir) override {
        // O_EXCL with a fresh name; mode 0666 so that the umask applies as it
        // does to any new file.
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path name = dir / (".tagwell-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(counter_++) + ".tmp");
            int opened = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (opened >= 0) return TempFile{name, UniqueFd(opened)};
            if (errno != EEXIST) return errnoFailure();
        }
        return fail("no free temporary name");
    }

    Status write(int fd, std::string_view bytes) override {
        while (!bytes.empty()) {
            ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errnoFailure();
            if (n == 0) return fail("nothing could be written");
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return {};
    }

    Status copyOwnerAndMode(const fs::path& from, int fd) override {
        struct stat st {};
        if (::stat(from.c_str(), &st) != 0) return errnoFailure();
        // Only root may give a file away; anyone may give it one of their
        // own groups. What cannot be kept stays the user's own.
        const bool kept = ::fchown(fd, st.st_uid, st.st_gid) == 0 ||
                          ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0;
        (void)kept;
        // A label file has no business being setuid or setgid.
        if (::fchmod(fd, st.st_mode & 01777) != 0) return errnoFailure();
        return {};
    }

    Status syncAndClose(UniqueFd fd) override {
        Status status;
        if (::fsync(fd.get()) != 0) status = errnoFailure();
        if (!fd.close() && status) status = errnoFailure();
        return status;
    }

    Status rename(const fs::path& from, const fs::path& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) return errnoFailure();
        // The new name is in place; making the directory entry durable is a
        // bonus whose failure would not undo the save.
        fs::path dir = to.parent_path().empty() ? fs::path(".") : to.parent_path();
        UniqueFd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dirFd) (void)::fsync(dirFd.get());
        return {};
    }

    void discard(const fs::path& temp) override {
        if (!temp.empty()) ::unlink(temp.c_str());
    }

  private:
    unsigned long counter_ = 0;
};

// The file a save replaces: a symbolic link is followed to its target, so
// that the link stays and the file it names gets the new label.
fs::path followLinks(fs::path path) {
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(path, ec); ++hops) {
        fs::path to = fs::read_symlink(path, ec);
        if (ec) break;
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    return path;
}

// Writes bytes to a temporary file beside the target, flushed to disk; then
// renames it over the target, or with trial, removes it again.
Status writeBeside(const fs::path& requested, std::string_view bytes, SaveFileOps& ops,
                   bool trial) {
    const fs::path target = followLinks(requested);
    const std::string shown = diskNameToText(target.string(), CharTable::dos());
    struct stat st {};
    bool existing = ::stat(target.c_str(), &st) == 0;
    if (existing && ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return fail(shown + " is read-only");
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string named = shown + ": ";
    Result<TempFile> temp = ops.createTemp(dir);
    if (!temp) return fail(named + temp.reason());
    auto failed = [&](const Status& status) {
        ops.discard(temp->path);
        return fail(named + status.reason());
    };
    if (Status s = ops.write(temp->fd.get(), bytes); !s) return failed(s);
    if (existing) {
        if (Status s = ops.copyOwnerAndMode(target, temp->fd.get()); !s) return failed(s);
    }
    if (Status s = ops.syncAndClose(std::move(temp->fd)); !s) return failed(s);
    if (trial) {
        ops.discard(temp->path);
        return {};
    }
    if (Status s = ops.rename(temp->path, target); !s) return failed(s);
    return {};
}

} // namespace

SaveFileOps& realSaveFileOps() {
    static RealSaveFileOps ops;
    return ops;
}

Status replaceFile(const fs::path& requested, std::string_view bytes, SaveFileOps& ops) {
    return writeBeside(requested, bytes, ops, false);
}

Status checkReplaceable(const fs::path& target, std::string_view bytes, SaveFileOps& ops) {
    return writeBeside(target, bytes, ops, true);
}

} // namespace tagwell

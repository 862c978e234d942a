// Replacing a file atomically: a temporary file beside it, flushed to disk,
// renamed over it. Saved labels, serial files and pictures are written so.
#pragma once

#include "base/result.h"
#include "base/unique_fd.h"

#include <filesystem>
#include <string_view>

namespace tagwell {

// A new file open for writing, not yet in place.
struct TempFile {
    std::filesystem::path path;
    UniqueFd fd;
};

// The file operations of a save, so that tests can fail any one of them.
class SaveFileOps {
  public:
    virtual ~SaveFileOps() = default;
    // Creates a new file in dir, open for writing; leaves nothing on failure.
    virtual Result<TempFile> createTemp(const std::filesystem::path& dir) = 0;
    virtual Status write(int fd, std::string_view bytes) = 0;
    // Gives the open file the owner and group (where the user may) and the
    // permissions of the file it is to replace, never setuid or setgid.
    virtual Status copyOwnerAndMode(const std::filesystem::path& from, int fd) = 0;
    // Flushes the file to disk and closes it.
    virtual Status syncAndClose(UniqueFd fd) = 0;
    virtual Status rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Cleans up after a failure: removes the temporary file.
    virtual void discard(const std::filesystem::path& temp) = 0;
};
SaveFileOps& realSaveFileOps();

// Replaces the file target (or creates it) with bytes, atomically: a
// temporary file in the same folder, flushed to disk, renamed over it; the
// owner, group and permissions of the old file are kept. A symbolic link
// stays: the file it points to is replaced, in that file's folder. A file
// without write permission is not replaced. A failure's reason names the
// path tried.
Status replaceFile(const std::filesystem::path& target, std::string_view bytes,
                   SaveFileOps& ops = realSaveFileOps());

// Whether replaceFile(target, bytes) would succeed now: the same steps up to
// the rename, the temporary file then removed; the target is left alone.
Status checkReplaceable(const std::filesystem::path& target, std::string_view bytes,
                        SaveFileOps& ops = realSaveFileOps());

} // namespace tagwell

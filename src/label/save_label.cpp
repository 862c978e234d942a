#include "label/save_label.h"

#include "console/field_editor.h"
#include "label/drives.h"
#include "label/label_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tagwell {

namespace {

namespace fs = std::filesystem;

std::string lastError() {
    return std::strerror(errno);
}

class RealSaveFileOps : public SaveFileOps {
  public:
    std::string createTemp(const fs::path& dir, fs::path& temp, int& fd) override {
        // O_EXCL with a fresh name; mode 0666 so that the umask applies as it
        // does to any new file.
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path name = dir / (".tagwell-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(counter_++) + ".tmp");
            int opened = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (opened >= 0) {
                temp = name;
                fd = opened;
                return {};
            }
            if (errno != EEXIST) return lastError();
        }
        return "no free temporary name";
    }

    std::string write(int fd, std::string_view bytes) override {
        while (!bytes.empty()) {
            ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return lastError();
            if (n == 0) return "nothing could be written";
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return {};
    }

    std::string copyMode(const fs::path& from, int fd) override {
        struct stat st {};
        if (::stat(from.c_str(), &st) != 0) return lastError();
        if (::fchmod(fd, st.st_mode & 07777) != 0) return lastError();
        return {};
    }

    std::string syncAndClose(int fd) override {
        std::string reason;
        if (::fsync(fd) != 0) reason = lastError();
        if (::close(fd) != 0 && reason.empty()) reason = lastError();
        return reason;
    }

    std::string rename(const fs::path& from, const fs::path& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) return lastError();
        // The new name is in place; making the directory entry durable is a
        // bonus whose failure would not undo the save.
        fs::path dir = to.parent_path().empty() ? fs::path(".") : to.parent_path();
        int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            (void)::fsync(dirFd);
            ::close(dirFd);
        }
        return {};
    }

    void discard(int fd, const fs::path& temp) override {
        if (fd >= 0) ::close(fd);
        if (!temp.empty()) ::unlink(temp.c_str());
    }

  private:
    unsigned long counter_ = 0;
};

constexpr int kPromptRow = 21;
constexpr int kPromptCol = 30;
constexpr int kMessageRow = 22;
constexpr int kMessageCol = 30;
constexpr std::size_t kMessageWidth = 50; // columns 30..79: nothing wraps or scrolls
constexpr std::string_view kSaving = "  ...saving";

void showMessage(Console& console, std::string text) {
    text.resize(kMessageWidth, ' ');
    console.printAt(kMessageRow, kMessageCol, text);
}

} // namespace

SaveFileOps& realSaveFileOps() {
    static RealSaveFileOps ops;
    return ops;
}

std::string writeLabelFile(const std::string& fileName, const LabelDesign& design,
                           SaveFileOps& ops) {
    // Replace the file that a case-blind look-up finds, under its own name.
    auto resolved = resolveTypedName(fileName, NameUse::Create);
    if (!resolved) return resolved.reason();
    return replaceFile(*resolved, labelFileBytes(design), ops);
}

std::string replaceFile(const fs::path& target, std::string_view bytes, SaveFileOps& ops) {
    std::error_code ec;
    bool existing = fs::exists(target, ec);
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    fs::path temp;
    int fd = -1;
    // The name in the message shows the name as saved (its base cut to 8).
    const std::string named = pathForScreen(target.filename()) + ": ";
    if (std::string reason = ops.createTemp(dir, temp, fd); !reason.empty()) return named + reason;
    auto fail = [&](const std::string& reason) {
        ops.discard(fd, temp);
        return named + reason;
    };
    if (std::string reason = ops.write(fd, bytes); !reason.empty()) return fail(reason);
    if (existing) {
        if (std::string reason = ops.copyMode(target, fd); !reason.empty()) return fail(reason);
    }
    std::string closed = ops.syncAndClose(fd);
    fd = -1;
    if (!closed.empty()) return fail(closed);
    if (std::string reason = ops.rename(temp, target); !reason.empty()) return fail(reason);
    return {};
}

void saveLabelDialog(FieldEditor& editor, const LabelDesign& design, SaveFileOps& ops) {
    Console& console = editor.console();
    bool failureShown = false;
    for (;;) {
        console.printAt(kPromptRow, kPromptCol, "Filename: ");
        const EditResult& result = editor.editField(fieldSpec(FieldKind::UpperCase, 20));
        if (result.navigated || result.answer.empty()) continue;
        std::string name = labelSaveName(result.answer);
        console.printLine(kSaving);
        std::string reason = writeLabelFile(name, design, ops);
        if (reason.empty()) {
            if (failureShown) {
                showMessage(console, "");
                console.placeCursor(kMessageRow, 1);
            }
            return;
        }
        showMessage(console, "Label not saved: " + reason);
        // The next answer is typed over a line without the old "...saving".
        console.printAt(kPromptRow, kPromptCol + 30, std::string(kSaving.size(), ' '));
        failureShown = true;
    }
}

} // namespace tagwell

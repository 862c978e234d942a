// Saves that fail on demand, and what a save leaves behind, for the tests
// of the file replacement and of the save dialogue.
#pragma once

#include "label/label_design.h"
#include "label/save_label.h"

#include <filesystem>
#include <set>
#include <string>

namespace tagwell::test {

namespace fs = std::filesystem;

// The real operations, with the failAt-th call failing instead of running.
struct FailingOps : SaveFileOps {
    int failAt = 0;
    int calls = 0;
    SaveFileOps& real = realSaveFileOps();

    bool failsNow() { return ++calls == failAt; }
    Result<TempFile> createTemp(const fs::path& dir) override {
        if (failsNow()) return fail("injected failure");
        return real.createTemp(dir);
    }
    Status write(int fd, std::string_view bytes) override {
        return failsNow() ? fail("injected failure") : real.write(fd, bytes);
    }
    Status copyOwnerAndMode(const fs::path& from, int fd) override {
        return failsNow() ? fail("injected failure") : real.copyOwnerAndMode(from, fd);
    }
    Status syncAndClose(UniqueFd fd) override {
        if (!failsNow()) return real.syncAndClose(std::move(fd));
        return fail("injected failure"); // the descriptor closes with its owner
    }
    Status rename(const fs::path& from, const fs::path& to) override {
        return failsNow() ? fail("injected failure") : real.rename(from, to);
    }
    void discard(const fs::path& temp) override { real.discard(temp); }
};

inline std::set<std::string> entries(const fs::path& dir = ".") {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

inline LabelDesign sampleDesign() {
    LabelDesign d;
    d.lineCount = 5;
    for (int n = 1; n <= 5; ++n)
        d.line(n) = {"1", "Y", "", "line " + std::to_string(n)};
    return d;
}

} // namespace tagwell::test

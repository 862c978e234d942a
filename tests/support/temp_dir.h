// Scratch directories and whole-file reads and writes for the tests.
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

namespace tagwell::test {

// A fresh empty directory, removed with the object; the test runs inside it.
struct TempDir {
    std::filesystem::path path;
    std::filesystem::path previous;
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("tagwell-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~TempDir() {
        std::filesystem::current_path(previous);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    static int& counter() {
        static int n = 0;
        return n;
    }
};

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

} // namespace tagwell::test

// Helpers shared by the unit tests.
#pragma once

#include "device/output_device.h"
#include "profile/printer_profile.h"
#include "textio/text_reader.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

namespace tagwell::test {

// A sink that keeps every byte; fail(n) makes the n-th write call fail.
struct MemorySink : ByteSink {
    std::string* out;
    std::function<bool(std::size_t call)> failOn;
    std::size_t calls = 0;
    explicit MemorySink(std::string* o) : out(o) {}
    Result<std::size_t> write(std::string_view bytes) override {
        if (failOn && failOn(++calls)) return fail("injected failure");
        out->append(bytes);
        return bytes.size();
    }
};

// An output device whose bytes land in a string.
struct MemoryDevice {
    std::string bytes;
    MemorySink* sink;
    OutputDevice device;
    MemoryDevice() : MemoryDevice(std::make_unique<MemorySink>(&bytes)) {}
    // What reached the sink, with everything queued flushed first.
    const std::string& written() {
        device.flush();
        return bytes;
    }

  private:
    explicit MemoryDevice(std::unique_ptr<MemorySink> s)
        : sink(s.get()), device(std::move(s), "memory") {}
};

// A profile with simple, recognisable codes: reset "<R>", 1/6 "<6>", 1/8 "<8>",
// pitch n select "<Pn>", style letter X "<X>"; pitches 10, 12, 17, 5 cpi,
// the others 0; colours 7 on 1, highlight 14.
inline PrinterProfile sampleProfile() {
    PrinterProfile p;
    p.printerName = "Test Printer";
    p.normalFg = 7;
    p.normalBg = 1;
    p.highlightFg = 14;
    p.resetCode = "<R>";
    p.sixLpiCode = "<6>";
    p.eightLpiCode = "<8>";
    const float cpis[8] = {10, 12, 17, 5, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        p.pitches[static_cast<std::size_t>(i)].cpi = cpis[i];
        p.pitches[static_cast<std::size_t>(i)].selectCode = "<P" + std::to_string(i + 1) + ">";
    }
    p.helpLines = {"Help |one|", "Help two", "|Three|"};
    for (int j = 0; j < 20; ++j)
        p.styleCodes[static_cast<std::size_t>(j)] =
            std::string("<") + static_cast<char>('A' + j) + ">";
    return p;
}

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

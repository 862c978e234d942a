// An output device whose bytes land in memory, for the tests of the folders
// that use the device; the other helpers come with it.
#pragma once

#include "device/output_device.h"
#include "temp_dir.h"

#include <functional>
#include <memory>
#include <string>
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

} // namespace tagwell::test

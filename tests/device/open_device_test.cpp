/*
 * Takes a table of device names through checkOutputDevice and then openOutputDevice, and compares
 * either the outcome or the exact refusal. The state of the file is recorded before the check, so
 * that both a passed and a refused check can be shown to have left it alone.
 */
#include "device/output_device.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace tagwell {
namespace {

namespace fs = std::filesystem;

// Opening an output device in its two steps: the check refuses what cannot
// or must not be printed to, and creates or empties nothing; the opening
// makes a file anew.
TEST(OpenDevice, TheCheckRefusesOrTouchesNothingAndTheOpeningMakesTheFileAnew) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string refused; // the reason's end; "" when the device opens
    } cases[] = {
        {"new.prn", [] {}, ""},
        {"old.prn", [] { test::writeFile("old.prn", "OLD"); }, ""},
        {"NUL", [] {}, ""},
        {"nul:", [] {}, ""},
        {"no-folder/x.prn", [] {}, "output device no-folder/x.prn: No such file or directory"},
        {"folder", [] { fs::create_directory("folder"); }, "output device folder: Is a directory"},
        {"SHOP.lbl", [] { test::writeFile("SHOP.lbl", " 1 \r\n"); },
         "output device SHOP.lbl: that is a label file, which printing would destroy; name "
         "another file"},
        {"tagwell.cfg", [] { test::writeFile("tagwell.cfg", "profile"); },
         "output device tagwell.cfg: that is the printer profile, which printing would destroy"},
        {"fifo", [] { ::mkfifo("fifo", 0600); },
         "output device fifo: it is a FIFO that no program is reading"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        // The set-up uses relative names, so it has to follow the TempDir, which is new for each
        // case.
        c.setUp();
        const bool existed = fs::exists(c.name);
        // Only regular files are read: reading the FIFO here would wait for a writer that never
        // comes.
        const std::string before =
            existed && fs::is_regular_file(c.name) ? test::readFile(c.name) : std::string();
        try {
            DeviceCheck checked = checkOutputDevice(c.name, "tagwell.cfg");
            // Reached only when the check did not throw, so a case that expects a refusal fails
            // here.
            EXPECT_EQ(c.refused, "") << c.name << " opens";
            EXPECT_EQ(fs::exists(c.name), existed) << c.name;
            if (existed && fs::is_regular_file(c.name)) {
                EXPECT_EQ(test::readFile(c.name), before)
                    << c.name << ": the check empties nothing";
            }
            auto device = openOutputDevice(std::move(checked));
            EXPECT_TRUE(device->send("NEW") && device->close().ok()) << c.name;
            // NUL and nul: keep nothing that could be read back.
            if (fs::path(c.name).extension() == ".prn") {
                EXPECT_EQ(test::readFile(c.name), "NEW") << c.name;
            }
        } catch (const DeviceError& e) {
            // The whole message must match. For a name that should open, refused is empty, so any
            // exception fails the case.
            EXPECT_EQ(e.what(), c.refused) << c.name;
            if (existed && fs::is_regular_file(c.name)) {
                EXPECT_EQ(test::readFile(c.name), before) << c.name;
            }
        }
    }
}

} // namespace
} // namespace tagwell

#include "commands/serial_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <optional>
#include <string>

namespace tagwell {
namespace {

// What the first line of a serial file reads as; nothing for a file that
// holds no whole number.
TEST(SerialFile, TheFirstLineIsOneWholeNumber) {
    struct Case {
        std::string bytes;
        std::optional<WideInt> value;
    } cases[] = {
        {"500\n", 500},
        {"500", 500},
        {"  42 \t\r\nignored\n", 42},
        {"+7\n", 7},
        {"-3\n", -3},
        {"0\n", 0},
        {"9223372036854775807\n", INT64_MAX},
        {"-9223372036854775808\n", INT64_MIN},
        {"9223372036854775808\n", WideInt(INT64_MAX) + 1},
        {"-1234567890123456789012345\n", WideInt::parse("-1234567890123456789012345")},
        {std::string(77, '9') + "\n", std::nullopt}, // past the widest field
        {"", std::nullopt},
        {"\n500\n", std::nullopt},
        {"5 00\n", std::nullopt},
        {"1.5\n", std::nullopt},
        {"next\n", std::nullopt},
        {"++1\n", std::nullopt},
        {std::string("1\0"
                     "2\n",
                     4),
         std::nullopt}, // a NUL joins no digits
        {std::string("\0"
                     "12\n",
                     4),
         std::nullopt},
        {"12\x1a"
         "3\n",
         12},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        test::writeFile("n", c.bytes);
        Result<WideInt> got = readSerialFile("n");
        if (!c.value) {
            ASSERT_FALSE(got) << c.bytes;
            EXPECT_EQ(got.reason(), "n: line 1: not a whole number (the next serial number)");
            continue;
        }
        ASSERT_TRUE(got) << c.bytes << ": " << got.reason();
        EXPECT_EQ(*got, *c.value) << c.bytes;
    }
    test::TempDir dir;
    EXPECT_NE(readSerialFile("missing").reason().find("missing: "), std::string::npos);
}

// Written back, the number reads again as itself; a file that cannot be
// replaced keeps its number and says so beforehand.
TEST(SerialFile, WritesTheNumberBackWhole) {
    test::TempDir dir;
    for (std::int64_t n : {std::int64_t{1}, std::int64_t{-40}, INT64_MAX, INT64_MIN}) {
        ASSERT_TRUE(writeSerialFile("n", n));
        EXPECT_EQ(test::readFile("n"), std::to_string(n) + "\n");
        EXPECT_EQ(*readSerialFile("n"), n);
    }
    EXPECT_TRUE(checkSerialFileWritable("n"));
    EXPECT_FALSE(checkSerialFileWritable("no-folder/n"));
    EXPECT_FALSE(writeSerialFile("no-folder/n", 5));
}

// A run waiting for the file while the run holding it puts a new file in its
// place (as writing the number back does) holds the new file, not the one
// that is gone: a third run asking for the new file would run beside it.
TEST(SerialFile, AFileReplacedWhileWaitingIsHeldAnew) {
    test::TempDir dir;
    test::writeFile("n", "1\n");
    UniqueFd old(::open("n", O_RDWR | O_CLOEXEC));
    ASSERT_EQ(::flock(old.get(), LOCK_EX), 0);
    std::atomic<bool> held{false};
    ino_t heldInode = 0;
    std::thread waiter([&] {
        Result<UniqueFd> fd = holdSerialFile("n", true, nullptr);
        ASSERT_TRUE(fd) << fd.reason();
        struct stat st {};
        ::fstat(fd->get(), &st);
        heldInode = st.st_ino;
        held = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The holder replaces the file and, as the next run, holds the new one.
    ASSERT_TRUE(writeSerialFile("n", 2));
    UniqueFd replaced(::open("n", O_RDWR | O_CLOEXEC));
    ASSERT_EQ(::flock(replaced.get(), LOCK_EX), 0);
    old.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(held) << "held the file that was replaced";
    replaced.reset();
    waiter.join();
    EXPECT_TRUE(held);
    struct stat now {};
    ASSERT_EQ(::stat("n", &now), 0);
    EXPECT_EQ(heldInode, now.st_ino);
}

// The numbers a run is about to send are in the file before they go; the
// file is written only when they pass what it holds.
TEST(SerialFile, AReservationMovesTheFilePastTheNumbersFirst) {
    test::TempDir dir;
    test::writeFile("n", "10\n");
    SerialReservation r("n", 10);
    ASSERT_TRUE(r.cover(14));
    EXPECT_EQ(test::readFile("n"), "15\n");
    test::writeFile("n", "marker\n");
    ASSERT_TRUE(r.cover(12)); // within what is reserved: nothing written
    EXPECT_EQ(test::readFile("n"), "marker\n");
    ASSERT_TRUE(r.settle(13));
    EXPECT_EQ(test::readFile("n"), "13\n");
    EXPECT_EQ(r.next(), 13);
    EXPECT_EQ(r.start(), 10);
    SerialReservation nowhere("no-folder/n", 1);
    EXPECT_FALSE(nowhere.cover(5));
}

} // namespace
} // namespace tagwell

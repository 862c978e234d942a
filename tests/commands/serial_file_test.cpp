#include "commands/serial_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace tagwell

// The file that carries serial numbers from run to run: one whole number,
// the next serial to print.
#pragma once

#include "textio/result.h"

#include <cstdint>
#include <string>

namespace tagwell {

// The number on the first line; a failure names the file and the line.
Result<std::int64_t> readSerialFile(const std::string& path);

// Replaces the file atomically with the number: the old one stays whole on
// any failure.
Status writeSerialFile(const std::string& path, std::int64_t next);

} // namespace tagwell

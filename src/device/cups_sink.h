// Raw output to a CUPS queue, one job for every stretch of output between
// two questions to the user.
#pragma once

#include "device/output_device.h"

#include <memory>
#include <string>

namespace tagwell {

// Checks that the server answers and the queue (empty: the default
// destination) exists; a job is created with the first byte after each
// finish. Throws DeviceError.
std::unique_ptr<ByteSink> openCupsSink(const std::string& queue);

} // namespace tagwell

// Raw output to a CUPS queue, streamed as the program sends it.
#pragma once

#include "device/output_device.h"

#include <memory>
#include <string>

namespace tagwell {

// Checks that the queue (empty: the default destination) exists and the
// server answers; the job is created with the first byte. Throws DeviceError.
std::unique_ptr<ByteSink> openCupsSink(const std::string& queue);

} // namespace tagwell

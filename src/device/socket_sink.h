// Raw output to a printer's TCP port (a print server box, a network card on
// port 9100): a connection for every stretch of output between two questions
// to the user, since print servers drop idle connections.
#pragma once

#include "device/output_device.h"

#include <chrono>
#include <memory>
#include <string>

namespace tagwell {

// How long a connection may take to be made before the printer counts as
// not answering.
inline constexpr std::chrono::milliseconds kConnectLimit{5000};

// Checks that HOST answers on PORT (the connection is closed again: the
// first byte connects anew); throws DeviceError naming host and port.
std::unique_ptr<ByteSink> openSocketSink(const std::string& host, const std::string& port,
                                         std::chrono::milliseconds stallLimit = kStallLimit,
                                         std::chrono::milliseconds connectLimit = kConnectLimit);

} // namespace tagwell

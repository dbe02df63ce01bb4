// A UDP line to the LAN converter: a connected socket, so that only the converter's own
// datagrams arrive. Numeric addresses only; nothing is looked up by name.
#pragma once

#include <memory>
#include <string>

#include "Line.h"

namespace ravel {

// Version 4 or 6. Null when the text is no numeric address of that version, or the socket
// cannot be set up; `badAddress` tells the two apart.
std::unique_ptr<Line> OpenUdpLine(const std::string& address, uint32_t version, uint16_t port,
                                  bool& badAddress);

} // namespace ravel

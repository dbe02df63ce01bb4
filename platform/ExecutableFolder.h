// Where the program's own files lie.
#pragma once

#include <string>

namespace platform {

// The folder of the running executable with its final "/"; empty when it cannot be found.
std::string ExecutableFolder();

} // namespace platform

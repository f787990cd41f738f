#pragma once

#include <string>

namespace quorvel {

// A random (version 4) UUID in upper-case hexadecimal with hyphens.
std::string randomUUID();

}  // namespace quorvel

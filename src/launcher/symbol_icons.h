#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The freedesktop icon name standing for one of the system symbol names the launcher uses; symbols
// the table does not know fall back to a generic icon.
std::string iconNameForSymbol(std::string_view symbol);

}  // namespace quorvel

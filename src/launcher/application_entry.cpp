#include "launcher/application_entry.h"

#include "core/paths.h"
#include "core/text.h"

namespace quorvel {

bool isDesktopEntryPath(std::string_view path) { return text::lowercased(paths::extension(path)) == "desktop"; }

}  // namespace quorvel

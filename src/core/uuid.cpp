#include "core/uuid.h"

#include <glib.h>

#include <cctype>

namespace quorvel {

std::string randomUUID() {
  g_autofree gchar* raw = g_uuid_string_random();
  std::string id(raw);
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return id;
}

}  // namespace quorvel

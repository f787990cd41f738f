#include "core/session_bus.h"

#include <glib.h>

#include <cstdlib>
#include <string>

namespace quorvel {

bool sessionBusKnown() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = g_get_user_runtime_dir();
  return runtime && g_file_test((std::string(runtime) + "/bus").c_str(), G_FILE_TEST_EXISTS);
}

}  // namespace quorvel

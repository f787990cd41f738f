#include "desktop/autostart_entry.h"

#include <filesystem>
#include <system_error>

#include "core/build_config.h"
#include "core/files.h"
#include "core/paths.h"

namespace quorvel {
namespace {

// One argument of an Exec key: quoted with its reserved characters escaped, then escaped again as a
// string value, and '%' doubled so no field code is seen in a path.
std::string execArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += '\\';
    if (c == '%') value += '%';
    value += c;
  }
  return value;
}

}  // namespace

std::string autostartEntryFile() {
  return paths::joined(paths::joined(paths::userConfigFolder(), "autostart"),
                       std::string(build::appIdentifier) + ".desktop");
}

std::string autostartEntryText(std::string_view programPath) {
  return std::string("[Desktop Entry]\n"
                     "Type=Application\n"
                     "Name=") +
         build::appName +
         "\n"
         "Comment=Start the launcher at login\n"
         "Exec=" +
         execArgument(programPath) +
         "\n"
         "Icon=" +
         build::appIdentifier +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool startsAtLogin() {
  std::error_code error;
  return std::filesystem::is_regular_file(autostartEntryFile(), error);
}

std::optional<std::string> setStartAtLogin(bool on, std::string_view programPath) {
  const std::string file = autostartEntryFile();
  if (on) return files::writeAtomically(file, autostartEntryText(programPath));
  std::error_code error;
  std::filesystem::remove(file, error);
  if (error) return error.message();
  return std::nullopt;
}

int runAutostart(bool on, std::ostream& out, std::ostream& err) {
  if (auto error = setStartAtLogin(on, paths::executablePath())) {
    err << "quorvel: could not change " << autostartEntryFile() << ": " << *error << '\n';
    return 1;
  }
  out << (on ? "Quorvel starts at login.\n" : "Quorvel no longer starts at login.\n");
  return 0;
}

}  // namespace quorvel

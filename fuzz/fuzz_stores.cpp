// The preference and keyboard profile stores loading a damaged file, then saving over it when they
// may: a store never crashes, and a file it found damaged is never written.
#include <glib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/files.h"
#include "core/preference_store.h"
#include "keyboard/profile_store.h"

namespace {

const std::filesystem::path& folder() {
  static const std::filesystem::path path = [] {
    // In memory when possible: every save syncs the file and its folder, which a disk makes slow.
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "quorvel-fuzz-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
  }();
  return path;
}

void replace(const std::string& file, std::string_view bytes) {
  if (quorvel::files::writeAtomically(file, bytes)) std::abort();
}

}  // namespace

using namespace quorvel;

// The stores log each damaged file; a log line per input would drown the fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_log_set_writer_func([](GLogLevelFlags, const GLogField*, gsize, gpointer) { return G_LOG_WRITER_HANDLED; },
                        nullptr, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string preferences = (folder() / "preferences.json").string();
  replace(preferences, bytes);
  {
    PreferenceStore store("fuzz", preferences);
    (void)store.string("native.appearance");
    (void)store.stringList("native.searchFolders");
    (void)store.list("workspace.snippets");
    (void)store.object("native.showWebSearch");
    (void)store.boolean("native.setupCompleted.v1");
    store.set("native.palette", "fuzz");
    if (store.damaged() && files::read(preferences).bytes != bytes) __builtin_trap();
  }

  const std::string profiles = (folder() / "keyboard-profiles.json").string();
  replace(profiles, bytes);
  {
    ProfileStore store(profiles);
    (void)store.dictionary().dump();
    (void)store.save(store.profiles(), store.revision());
    if (store.loadError() && files::read(profiles).bytes != bytes) __builtin_trap();
  }
  return 0;
}

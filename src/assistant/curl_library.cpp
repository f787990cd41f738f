#include "assistant/curl_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "core/log.h"

namespace quorvel {
namespace {

// The soname the headers were written for.
constexpr const char* curlSoname = "libcurl.so.4";

[[noreturn]] void unavailable(const std::string& what) {
  const char* error = dlerror();
  logLine("cannot use " + what + ": " + (error ? error : "unknown error"));
  std::abort();
}

template <typename Function>
void bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (!function) unavailable(name);
}

CurlLibrary open() {
  // Never closed: handles and the global set-up live until the process ends.
  void* library = dlopen(curlSoname, RTLD_NOW | RTLD_LOCAL);
  if (!library) unavailable(curlSoname);
  CurlLibrary entries{};
  bind(library, "curl_global_init", entries.global_init);
  bind(library, "curl_easy_init", entries.easy_init);
  bind(library, "curl_easy_setopt", entries.easy_setopt);
  bind(library, "curl_easy_getinfo", entries.easy_getinfo);
  bind(library, "curl_easy_strerror", entries.easy_strerror);
  bind(library, "curl_easy_cleanup", entries.easy_cleanup);
  bind(library, "curl_multi_init", entries.multi_init);
  bind(library, "curl_multi_add_handle", entries.multi_add_handle);
  bind(library, "curl_multi_remove_handle", entries.multi_remove_handle);
  bind(library, "curl_multi_perform", entries.multi_perform);
  bind(library, "curl_multi_poll", entries.multi_poll);
  bind(library, "curl_multi_wakeup", entries.multi_wakeup);
  bind(library, "curl_multi_info_read", entries.multi_info_read);
  bind(library, "curl_multi_cleanup", entries.multi_cleanup);
  bind(library, "curl_slist_append", entries.slist_append);
  bind(library, "curl_slist_free_all", entries.slist_free_all);
  bind(library, "curl_url", entries.url);
  bind(library, "curl_url_set", entries.url_set);
  bind(library, "curl_url_cleanup", entries.url_cleanup);
  return entries;
}

}  // namespace

const CurlLibrary& curl() {
  static const CurlLibrary library = open();
  return library;
}

}  // namespace quorvel

#include "keyboard/gtk/frontmost_application_wayland.h"

#include <gio/gdesktopappinfo.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "core/gtk/wayland_globals.h"
#include "keyboard/foreground_toplevels.h"
#include "keyboard/gtk/desktop_entry_match.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace quorvel {
namespace {

// The program's own windows carry its application id, or its program name without one.
bool ownApplicationID(const std::string& id) {
  GApplication* application = g_application_get_default();
  const char* ownID = application ? g_application_get_application_id(application) : nullptr;
  const char* program = g_get_prgname();
  return (ownID && id == ownID) || (program && id == program);
}

FrontmostApplication describe(const std::string& id) {
  FrontmostApplication application;
  if (ownApplicationID(id)) {
    application.pid = ::getpid();
    return application;
  }
  g_autoptr(GDesktopAppInfo) entry = desktopEntryForWindow({}, {id}, "");
  if (entry) {
    describeByEntry(application, entry);
  } else {
    // Without a desktop entry the app id is what stays the same for the application.
    application.desktopID = id;
    application.name = id;
  }
  return application;
}

}  // namespace

// The registry is the last member, so the others are there when it reports the globals and it still
// runs when they are destroyed. The listeners only take note: a change is told after the batch.
struct ForeignToplevelWatch::Manager {
  zwlr_foreign_toplevel_manager_v1* manager = nullptr;
  std::set<zwlr_foreign_toplevel_handle_v1*> toplevels;
  ForegroundToplevels foreground;
  std::optional<std::string> changedTo;
  WaylandRegistry registry;

  Manager();
  ~Manager();

  static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* self = static_cast<Manager*>(data);
    if (std::string_view(interface) != zwlr_foreign_toplevel_manager_v1_interface.name || self->manager) return;
    self->manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
        registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min<uint32_t>(version, 3)));
  }
  static void onGlobalRemoved(void*, wl_registry*, uint32_t) {}

  static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* toplevel);
  static void onFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
    static_cast<Manager*>(data)->manager = nullptr;
  }

  static void onTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
  static void onAppID(void* data, zwlr_foreign_toplevel_handle_v1* toplevel, const char* id) {
    static_cast<Manager*>(data)->foreground.appID(toplevel, id);
  }
  static void onOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
  static void onState(void* data, zwlr_foreign_toplevel_handle_v1* toplevel, wl_array* states) {
    static_cast<Manager*>(data)->foreground.states(toplevel, states->data, states->size);
  }
  static void onDone(void* data, zwlr_foreign_toplevel_handle_v1* toplevel) {
    auto* self = static_cast<Manager*>(data);
    if (auto changed = self->foreground.done(toplevel)) self->changedTo = std::move(changed);
  }
  static void onClosed(void* data, zwlr_foreign_toplevel_handle_v1* toplevel) {
    auto* self = static_cast<Manager*>(data);
    self->foreground.closed(toplevel);
    self->toplevels.erase(toplevel);
    zwlr_foreign_toplevel_handle_v1_destroy(toplevel);
  }
  static void onParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}
};

namespace {

constexpr wl_registry_listener registryListener{ForeignToplevelWatch::Manager::onGlobal,
                                                ForeignToplevelWatch::Manager::onGlobalRemoved};
constexpr zwlr_foreign_toplevel_manager_v1_listener managerListener{ForeignToplevelWatch::Manager::onToplevel,
                                                                    ForeignToplevelWatch::Manager::onFinished};
constexpr zwlr_foreign_toplevel_handle_v1_listener toplevelListener{
    ForeignToplevelWatch::Manager::onTitle,  ForeignToplevelWatch::Manager::onAppID,
    ForeignToplevelWatch::Manager::onOutput, ForeignToplevelWatch::Manager::onOutput,
    ForeignToplevelWatch::Manager::onState,  ForeignToplevelWatch::Manager::onDone,
    ForeignToplevelWatch::Manager::onClosed, ForeignToplevelWatch::Manager::onParent};

}  // namespace

void ForeignToplevelWatch::Manager::onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                                               zwlr_foreign_toplevel_handle_v1* toplevel) {
  static_cast<Manager*>(data)->toplevels.insert(toplevel);
  zwlr_foreign_toplevel_handle_v1_add_listener(toplevel, &toplevelListener, data);
}

ForeignToplevelWatch::Manager::Manager() : registry(registryListener, this) {
  if (!manager) return;
  zwlr_foreign_toplevel_manager_v1_add_listener(manager, &managerListener, this);
  // The toplevels there now, each with its app id and states.
  registry.roundtrip();
}

ForeignToplevelWatch::Manager::~Manager() {
  for (auto* toplevel : toplevels) zwlr_foreign_toplevel_handle_v1_destroy(toplevel);
  if (manager) zwlr_foreign_toplevel_manager_v1_stop(manager);
}

std::unique_ptr<ForeignToplevelWatch> ForeignToplevelWatch::forCompositor(Changed changed) {
  auto manager = std::make_unique<Manager>();
  if (!manager->registry.connected() || !manager->manager) return nullptr;
  return std::unique_ptr<ForeignToplevelWatch>(new ForeignToplevelWatch(std::move(manager), std::move(changed)));
}

ForeignToplevelWatch::ForeignToplevelWatch(std::unique_ptr<Manager> manager, Changed changed)
    : manager_(std::move(manager)), changed_(std::move(changed)) {
  manager_->changedTo.reset();
  // The watch owns the registry, so the callback cannot outlive it.
  manager_->registry.dispatchContinuously([this] {
    if (auto front = std::move(manager_->changedTo)) {
      manager_->changedTo.reset();
      if (changed_) changed_(describe(*front));
    }
  });
}

ForeignToplevelWatch::~ForeignToplevelWatch() = default;

std::optional<FrontmostApplication> ForeignToplevelWatch::current() const {
  auto front = manager_->foreground.front();
  if (!front) return std::nullopt;
  return describe(*front);
}

}  // namespace quorvel

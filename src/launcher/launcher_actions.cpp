#include "launcher/launcher_actions.h"

#include <glib.h>

#include <algorithm>
#include <array>

#include "core/uuid.h"
#include "launcher/launcher_search.h"
#include "launcher/opening_location.h"
#include "launcher/gio_launcher_opening.h"

namespace quorvel {
namespace {

// The hosts the launcher's own web-search rows point at, and Google's bare domain.
constexpr std::array<std::string_view, 3> allowedWebHosts = {LauncherSearch::googleHost, "google.com",
                                                             LauncherSearch::duckDuckGoHost};

}  // namespace

LauncherActions::LauncherActions(Scheduler& scheduler)
    : LauncherActions(scheduler, std::make_shared<GioLauncherOpening>(scheduler), LauncherSearch::fileExists) {}

LauncherActions::LauncherActions(Scheduler& scheduler, std::shared_ptr<LauncherOpening> backend, ExistsTest exists,
                                 Milliseconds timeout)
    : scheduler_(scheduler),
      backend_(std::move(backend)),
      exists_(std::move(exists)),
      timeout_(timeout),
      lease_(randomUUID()) {}

LauncherActions::~LauncherActions() { deadline_.cancel(); }

std::optional<std::string> LauncherActions::url(const Destination& destination) {
  if (const auto* application = std::get_if<LauncherResult::Application>(&destination))
    return fileAddress(application->path);
  if (const auto* file = std::get_if<LauncherResult::File>(&destination)) return fileAddress(file->path);
  if (const auto* web = std::get_if<LauncherResult::Web>(&destination)) return web->address;
  return std::nullopt;
}

bool LauncherActions::isAllowed(std::string_view location) {
  const std::string address(location);
  g_autoptr(GUri) uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  const std::string_view scheme = g_uri_get_scheme(uri);
  if (scheme == "file") return localPath(address).has_value();
  const char* host = g_uri_get_host(uri);
  if (scheme != "https" || !host) return false;
  return std::ranges::find(allowedWebHosts, std::string_view(host)) != allowedWebHosts.end();
}

bool LauncherActions::open(const Destination& destination) {
  if (state_.kind == State::Kind::opening) return false;
  const auto location = url(destination);
  if (!location || !isAllowed(*location)) return false;

  cancel();
  target_ = destination;
  if (const auto path = localPath(*location); path && !exists_(*path)) {
    publish(State::failed(noLongerExistsMessage));
    return false;
  }

  startAttempt([&](Completion completion) { backend_->open(*location, std::move(completion)); });
  return true;
}

bool LauncherActions::reveal(const Destination& destination) {
  if (state_.kind == State::Kind::opening) return false;
  const auto location = url(destination);
  if (!location || !isAllowed(*location)) return false;
  const auto path = localPath(*location);
  if (!path || !exists_(*path)) return false;
  cancel();
  target_ = destination;
  startAttempt([&](Completion completion) { backend_->reveal(*location, std::move(completion)); });
  return true;
}

void LauncherActions::startAttempt(const std::function<void(Completion)>& ask) {
  const std::string current = lease_;
  publish(State::opening());
  deadline_ = scheduler_.postAfter(timeout_,
                                   guard_.wrap([this, current] { finish(current, false, didNotFinishMessage); }));
  ask(guard_.wrap([this, current](bool success) { finish(current, success, couldNotOpenMessage); }));
}

void LauncherActions::cancel() {
  endAttempt();
  state_ = State::idle();
  target_.reset();
}

void LauncherActions::finish(const std::string& attempt, bool success, std::string_view message) {
  if (attempt != lease_) return;
  endAttempt();
  publish(success ? State::opened() : State::failed(message));
}

void LauncherActions::endAttempt() {
  lease_ = randomUUID();
  deadline_.cancel();
  deadline_ = {};
}

void LauncherActions::publish(State state) {
  state_ = state;
  // Copies: the listener may replace itself or cancel while it runs.
  if (auto listener = changed) listener(state);
}

}  // namespace quorvel

#include "assistant/region_capture.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <optional>
#include <utility>

#include "assistant/ai_failure.h"
#include "core/background_work.h"
#include "core/files.h"
#include "core/glib_ptr.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/uuid.h"

namespace quorvel {

RegionCaptureFailure RegionCaptureFailure::of(Kind kind) {
  switch (kind) {
    case Kind::permission:
      return {kind, "Allow screen recording for Quorvel in your system’s privacy settings, then try again."};
    case Kind::capture:
      return {kind, "Could not capture the selected region. Try again."};
    case Kind::busy:
      return {kind, "Finish or cancel the current screen selection first."};
    case Kind::image:
      return {kind, AIFailure::image().message()};
    case Kind::fileSystem:
      break;
  }
  return {Kind::fileSystem, "The file system refused the capture."};
}

RegionCaptureFailure RegionCaptureFailure::fileSystem(std::string description) {
  return {Kind::fileSystem, std::move(description)};
}

// The open selection: its folder, the waiting caller and the running tool.
struct RegionCapture::Selection {
  std::string folder;
  std::string file;
  CancellationToken cancellation;
  Completion completion;
  CancellationRegistration onCancel;
  GObjectPtr<GSubprocess> process;
  // Cancelling it withdraws the termination watch.
  GObjectPtr<GCancellable> watch;
  // Silences what was handed out for it (the watch's answer, the cancellation, the deadline) once the
  // selection is over; the capture ends its selection before it goes.
  LifetimeGuard guard;
  TaskHandle timeout;

  ~Selection() {
    if (watch) g_cancellable_cancel(watch.get());
  }
};

namespace {

RegionCaptureFailure errnoFailure(const std::string& what) {
  return RegionCaptureFailure::fileSystem(what + ": " + std::strerror(errno));
}

}  // namespace

RegionCapture::Invocation RegionCapture::selectionTool(const std::string& file) {
  return {"maim", {"-s", "-q", file}};
}

RegionCapture::Invocation RegionCapture::portalTool(const std::string& file) {
  return {paths::joined(paths::installedResourcesFolder(), "libexec/quorvel-portal-screenshot"), {file}};
}

bool RegionCapture::waylandSession(const char* gdkBackend, const char* waylandDisplay) {
  if (gdkBackend && *gdkBackend && std::string_view(gdkBackend) != "*") {
    return std::string_view(gdkBackend).starts_with("wayland");
  }
  return waylandDisplay && *waylandDisplay;
}

RegionCapture::Command RegionCapture::toolForSession() {
  if (waylandSession(std::getenv("GDK_BACKEND"), std::getenv("WAYLAND_DISPLAY"))) return portalTool;
  return selectionTool;
}

RegionCapture::RegionCapture(Scheduler& scheduler, Permission permission, Permission requestPermission, Command command)
    : scheduler_(scheduler),
      permission_(std::move(permission)),
      requestPermission_(std::move(requestPermission)),
      command_(std::move(command)) {}

RegionCapture::~RegionCapture() {
  if (selection_) end(Cancelled{});
}

void RegionCapture::capture(CancellationToken cancellation, Completion completion) {
  if (cancellation.isCancelled()) return completion(Cancelled{});
  if (selection_) return completion(RegionCaptureFailure::of(RegionCaptureFailure::Kind::busy));
  if (!permission_() && !requestPermission_()) {
    return completion(RegionCaptureFailure::of(RegionCaptureFailure::Kind::permission));
  }
  if (cancellation.isCancelled()) return completion(Cancelled{});

  const std::string folder = paths::joined(g_get_tmp_dir(), "halvane-region-" + randomUUID());
  if (::mkdir(folder.c_str(), 0700) != 0) return completion(errnoFailure(folder));
  ::chmod(folder.c_str(), 0700);

  auto selection = std::make_shared<Selection>();
  selection->folder = folder;
  selection->file = paths::joined(folder, "region.png");
  selection->cancellation = cancellation;
  selection->completion = std::move(completion);
  selection_ = selection;

  // The token may be cancelled on any thread: hop to the main loop, while this selection is open.
  selection->onCancel = cancellation.onCancel(selection->guard.onMainLoop(scheduler_, [this] { end(Cancelled{}); }));
  if (cancellation.isCancelled()) return end(Cancelled{});
  launch();
}

void RegionCapture::cancel() { end(Cancelled{}); }

void RegionCapture::launch() {
  auto selection = selection_;
  const Invocation invocation = command_(selection->file);
  std::vector<const char*> argv{invocation.executable.c_str()};
  for (const auto& argument : invocation.arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);

  g_autoptr(GError) error = nullptr;
  selection->process.reset(g_subprocess_newv(
      argv.data(), static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE),
      &error));
  if (!selection->process) {
    logLine(std::string("region capture: cannot start the selection tool: ") + error->message);
    return end(RegionCaptureFailure::of(RegionCaptureFailure::Kind::capture));
  }

  // The termination watch blocks a thread of its own, then hands the status to the main loop.
  selection->watch.reset(g_cancellable_new());
  std::weak_ptr<Selection> weakSelection = selection;
  const bool watching = runOffMainLoop<std::optional<int>>(
      scheduler_, selection->guard,
      [process = sharedReference(selection->process.get()),
       watch = sharedReference(selection->watch.get())]() -> std::optional<int> {
        if (!g_subprocess_wait(process.get(), watch.get(), nullptr)) return std::nullopt;
        return g_subprocess_get_if_exited(process.get()) ? g_subprocess_get_exit_status(process.get()) : -1;
      },
      [this, weakSelection](std::optional<int> status) {
        if (auto ended = weakSelection.lock(); status && ended) finished(ended, *status);
      });
  if (!watching) {
    return end(RegionCaptureFailure::of(RegionCaptureFailure::Kind::capture));
  }

  selection->timeout = scheduler_.postAfter(
      timeLimit, selection->guard.wrap([this] { end(RegionCaptureFailure::of(RegionCaptureFailure::Kind::capture)); }));
}

void RegionCapture::finished(const std::shared_ptr<Selection>& selection, int exitStatus) {
  if (selection_ != selection) return;
  if (selection->cancellation.isCancelled()) return end(Cancelled{});
  if (exitStatus != 0 && exitStatus != 1) return end(RegionCaptureFailure::of(RegionCaptureFailure::Kind::capture));

  struct stat info {};
  if (::lstat(selection->file.c_str(), &info) != 0) {
    if (errno == ENOENT) return end(std::optional<ChatImage>());
    return end(errnoFailure(selection->file));
  }
  if (!S_ISREG(info.st_mode) || static_cast<std::uintmax_t>(info.st_size) > maximumFileBytes) {
    return end(RegionCaptureFailure::of(RegionCaptureFailure::Kind::image));
  }
  auto read = files::read(selection->file);
  if (read.status != files::ReadStatus::ok) return end(errnoFailure(selection->file));
  try {
    end(std::optional<ChatImage>(ChatImage(std::move(read.bytes))));
  } catch (const AIFailure&) {
    end(RegionCaptureFailure::of(RegionCaptureFailure::Kind::image));
  }
}

void RegionCapture::end(RegionCaptureOutcome outcome) {
  auto selection = std::exchange(selection_, nullptr);
  if (!selection) return;
  selection->timeout.cancel();
  selection->onCancel = {};
  if (selection->process) {
    // Withdraw the termination watch first, so this selection's exit is never reported.
    if (selection->watch) g_cancellable_cancel(selection->watch.get());
    g_subprocess_send_signal(selection->process.get(), SIGTERM);  // nothing happens once it has exited
  }
  std::error_code ignored;
  std::filesystem::remove_all(selection->folder, ignored);
  auto completion = std::exchange(selection->completion, nullptr);
  selection.reset();
  if (completion) completion(std::move(outcome));
}

}  // namespace quorvel

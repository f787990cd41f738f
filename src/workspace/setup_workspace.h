#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/page_message.h"
#include "core/preference_watch.h"
#include "desktop/native_palette.h"
#include "workspace/setup_progress.h"
#include "workspace/workspace_owner.h"

namespace quorvel {

// The setup guide's controller: the page's "setup" messages, the configuration sent to it, its five
// steps (0 to 4) and the one-time finish. The window and the web view are the toolkit side's; this
// sees the page only through WorkspacePage. Main loop only.
class SetupWorkspace {
 public:
  static constexpr int lastStep = 4;

  // `preferences` holds the appearance, palette and speech language; `pageAddress` is the file
  // address of the guide's page, the only one it may load and hear from.
  SetupWorkspace(SetupProgress progress, PreferenceStore& preferences, const std::vector<NativePalette>& palettes,
                 std::string pageAddress);

  // Called once when the guide is finished with "finish" or with "devices".
  std::function<void()> finished;
  std::function<void()> openDevices;
  // The page changed the appearance or the palette; receives the mode to apply.
  std::function<void(const std::string&)> appearanceChanged;
  // Registers the global shortcut again and answers whether that worked.
  std::function<bool()> retryShortcut;
  // The desktop's own shortcut, offered where Shift+Space cannot be grabbed: whether this desktop has
  // one Quorvel can add, and adding it with the user's consent ("added", "present" or "failed").
  std::function<bool()> desktopShortcutAvailable;
  std::function<std::string()> addDesktopShortcut;
  // Whether the speech model of a language ("en-US", "zh-CN") is installed: the guide marks those without.
  std::function<bool(const std::string&)> speechModelInstalled;

  // The page's view; borrowed, and set before it can send anything.
  void setPage(WorkspacePage* page) { page_ = page; }
  const std::string& pageAddress() const { return pageAddress_; }

  // One message of the page's "setup" handler. Nothing is ever answered.
  void receive(const PageMessage& message);
  // The navigation policy: only the page itself loads.
  bool mayLoad(const std::string& address) const;

  void configure();
  // Sends the configuration again whenever the appearance, palette or speech language changes, from
  // whichever window or file the change comes.
  void followPreferences(Scheduler& scheduler);
  void shortcutPressed();
  void advance();
  void goBack();
  void setShortcutAvailable(bool available);

  int step() const { return step_; }
  bool loaded() const { return loaded_; }
  bool completed() const { return completed_; }

 private:
  void run(const std::string& script);
  void render();
  void reportDesktopShortcut(const std::string& result);
  void finish(const std::function<void()>& then);

  SetupProgress progress_;
  PreferenceStore& preferences_;
  const std::vector<NativePalette>& palettes_;
  std::string pageAddress_;
  WorkspacePage* page_ = nullptr;
  std::unique_ptr<PreferenceWatch> watch_;
  int step_ = 0;
  bool loaded_ = false;
  bool pendingShortcut_ = false;
  bool completed_ = false;
  bool shortcutAvailable_ = false;
};

// The guide page's file address: Resources/Setup/index.html beside the program.
std::string setupPageAddress(const std::string& resourcesFolder);

}  // namespace quorvel

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// The udev rule that lets the user at the seat open the keyboard's hidraw nodes: installed by the
// package, and kept in the resources folder for runs that were never installed.
inline constexpr char keyboardAccessRuleName[] = "70-quorvel-keyboard.rules";

// The folders udev reads rules from.
std::vector<std::string> udevRuleFolders();

// The one command that installs the rule from the resources folder, when none of the folders holds it;
// absent when the rule is installed.
std::optional<std::string> keyboardAccessRuleCommand(const std::string& resourcesFolder,
                                                     const std::vector<std::string>& ruleFolders = udevRuleFolders());

}  // namespace quorvel

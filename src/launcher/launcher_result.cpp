#include "launcher/launcher_result.h"

namespace quorvel {
namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Clang before 17 deduces no aggregate template arguments on its own.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

std::string LauncherResult::stableID() const {
  return std::visit(Overloaded{
                        [](const Application& a) { return "app:" + a.path; },
                        [](const File& f) { return "file:" + f.path; },
                        [](const Web& w) { return "web:" + w.address; },
                        [](const Command& c) {
                          return "command:" + std::string(LauncherCommand::rawValue(c.id)) + ":" +
                                 c.draft.value_or("");
                        },
                    },
                    destination);
}

std::string LauncherResult::kind() const {
  static const char* const kinds[] = {"Application", "File", "Web", "Action"};
  return kinds[destination.index()];
}

}  // namespace quorvel

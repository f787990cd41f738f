#include "launcher/filename_search.h"

#include "core/text.h"
#include "core/uuid.h"

namespace quorvel {

FilenameSearch::FilenameSearch(Scheduler& scheduler, FilenameQueryFactory makeQuery, Milliseconds debounce,
                               Milliseconds timeout)
    : scheduler_(scheduler),
      makeQuery_(std::move(makeQuery)),
      debounce_(debounce),
      timeout_(timeout),
      generation_(randomUUID()) {}

FilenameSearch::~FilenameSearch() { cancel(); }

bool FilenameSearch::isEligible(std::string_view trimmed) {
  const std::size_t characters = text::characterCount(trimmed);
  if (characters <= 1 || characters > maximumQueryCharacters) return false;
  if (trimmed.starts_with('/') || trimmed.starts_with('~')) return false;
  return !text::lowercased(trimmed).starts_with("translate ");
}

void FilenameSearch::search(std::string_view trimmedQuery) {
  const std::string trimmed(trimmedQuery);
  if (trimmed == snapshot_.query) return;
  cancel();
  std::vector<std::string> tokens = text::words(trimmed);
  if (!isEligible(trimmed)) {
    publish({trimmed, {}, FilenameSearchSnapshot::State::idle});
    return;
  }
  const std::string lease = generation_;
  publish({trimmed, {}, FilenameSearchSnapshot::State::searching});
  pending_ = scheduler_.postAfter(debounce_, guard_.wrap([this, lease, trimmed, tokens = std::move(tokens)]() mutable {
    startRun(lease, trimmed, std::move(tokens));
  }));
}

void FilenameSearch::startRun(const std::string& lease, const std::string& query, std::vector<std::string> tokens) {
  if (generation_ != lease) return;
  operation_ = makeQuery_();
  deadline_ = scheduler_.postAfter(timeout_, guard_.wrap([this, lease, query] { finish(lease, query, std::nullopt); }));
  const bool started =
      operation_ && operation_->start(std::move(tokens), guard_.wrap([this, lease, query](auto paths) {
        finish(lease, query, std::move(paths));
      }));
  if (!started) finish(lease, query, std::nullopt);
}

void FilenameSearch::finish(const std::string& lease, const std::string& query,
                            std::optional<std::vector<std::string>> paths) {
  if (generation_ != lease) return;
  generation_ = randomUUID();
  deadline_.cancel();
  deadline_ = {};
  pending_ = {};
  if (operation_) {
    operation_->cancel();
    operation_.reset();
  }
  if (!paths) {
    publish({query, {}, FilenameSearchSnapshot::State::unavailable});
    return;
  }
  if (paths->size() > locationLimit) paths->resize(locationLimit);
  publish({query, std::move(*paths), FilenameSearchSnapshot::State::finished});
}

void FilenameSearch::cancel() {
  generation_ = randomUUID();
  pending_.cancel();
  pending_ = {};
  deadline_.cancel();
  deadline_ = {};
  if (operation_) {
    operation_->cancel();
    operation_.reset();
  }
  snapshot_ = {};
}

void FilenameSearch::publish(FilenameSearchSnapshot snapshot) {
  snapshot_ = std::move(snapshot);
  if (changed) changed(snapshot_);
}

}  // namespace quorvel

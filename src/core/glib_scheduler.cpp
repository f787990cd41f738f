#include "core/glib_scheduler.h"

#include <glib.h>

namespace quorvel {
namespace {

struct TimedWork {
  std::shared_ptr<ScheduledTaskState> state;
  std::function<void()> work;
};

gboolean runPosted(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void deletePosted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

gboolean runTimed(gpointer data) {
  auto* timed = static_cast<TimedWork*>(data);
  if (!timed->state->cancelled) {
    timed->state->finished = true;
    timed->state->release = nullptr;
    timed->work();
  }
  return G_SOURCE_REMOVE;
}

void deleteTimed(gpointer data) { delete static_cast<TimedWork*>(data); }

}  // namespace

void GlibScheduler::post(std::function<void()> work) {
  g_idle_add_full(G_PRIORITY_DEFAULT, runPosted, new std::function<void()>(std::move(work)), deletePosted);
}

TaskHandle GlibScheduler::postAfter(Milliseconds delay, std::function<void()> work) {
  auto state = std::make_shared<ScheduledTaskState>();
  auto interval = static_cast<guint>(std::max<Milliseconds::rep>(0, delay.count()));
  guint source = g_timeout_add_full(G_PRIORITY_DEFAULT, interval, runTimed,
                                    new TimedWork{state, std::move(work)}, deleteTimed);
  state->release = [source] { g_source_remove(source); };
  return TaskHandle(state);
}

}  // namespace quorvel

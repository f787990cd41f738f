// The clipboard history filled in its worst cases: 500 of the largest texts (every character four
// bytes), 20 of the largest images the budget takes, and both in turn. Counters: what the history holds
// on the heap (MB), and that plus the file it writes (the most it holds while saving).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <functional>
#include <string>

#include "clipboard/clipboard_history.h"
#include "clipboard/clipboard_history_file.h"
#include "png_maker.h"
#include "support/manual_scheduler.h"
#include "support/temp_folder.h"

namespace {

using namespace quorvel;

std::size_t heapBytes() {
  const auto info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

std::string largestText(int serial) {
  std::string text = std::to_string(serial);
  for (std::size_t i = text.size(); i < maximumClipboardEntryCharacters; ++i) text += "\xF0\x9F\x98\x80";
  return text;
}

void measure(benchmark::State& state, const std::function<void(ClipboardHistory&)>& fill) {
  for (auto _ : state) {
    testing::TempFolder folder;
    ManualScheduler scheduler;
    int ids = 0;
    const auto before = heapBytes();
    ClipboardHistory history(
        scheduler, folder / "clipboard-history.json", {.sessionOnly = true}, [] { return std::int64_t{1}; },
        [&] { return std::to_string(++ids); });
    fill(history);
    const auto held = heapBytes() - before;
    const auto file = encodeClipboardHistory(history.entries()).size();
    state.counters["entries"] = static_cast<double>(history.entries().size());
    state.counters["held_MB"] = static_cast<double>(held) / 1e6;
    state.counters["saving_MB"] = static_cast<double>(held + file) / 1e6;
  }
}

void recordLargestTexts(ClipboardHistory& history) {
  for (int i = 0; i < 500; ++i) history.record({{"UTF8_STRING"}, std::nullopt, largestText(i), std::nullopt});
}

void recordLargestImages(ClipboardHistory& history) {
  // Noise barely compresses: about 3.9 MB each, the largest that fits the budget.
  for (std::uint32_t i = 0; i < 20; ++i) {
    history.record({{"image/png"}, std::nullopt, std::nullopt,
                    testing::makePNG({.width = 1100 + i, .height = 1150, .noise = true})});
  }
}

void LargestTexts(benchmark::State& state) { measure(state, recordLargestTexts); }
void LargestImages(benchmark::State& state) { measure(state, recordLargestImages); }
void TextsThenImagesThenTexts(benchmark::State& state) {
  measure(state, [](ClipboardHistory& history) {
    recordLargestTexts(history);
    recordLargestImages(history);
    recordLargestTexts(history);
  });
}

BENCHMARK(LargestTexts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestImages)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TextsThenImagesThenTexts)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

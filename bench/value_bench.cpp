// Reading and writing the configuration-sized property lists that every run parses.
#include <benchmark/benchmark.h>

#include "platform/foundation/Value.h"

// Gives both benchmarks 261 top-level keys, 260 short strings and one array of five dictionaries,
// so nesting and non-ASCII text are covered too.
static plat::Value sampleConfiguration() {
  plat::Value d = plat::Value::dictionary();
  for (int i = 0; i < 260; ++i) d["key_" + std::to_string(i)] = plat::Value("value " + std::to_string(i));
  plat::Value tabs = plat::Value::array();
  for (int i = 0; i < 5; ++i) {
    plat::Value item = plat::Value::dictionary();
    item["url"] = "https://example.com/tab" + std::to_string(i);
    item["title"] = "标签";
    tabs.push_back(item);
  }
  d["Tabbar"] = tabs;
  return d;
}

static void BM_ParseXmlPlist(benchmark::State& state) {
  // Serialised once ahead of the loop, so only parsing is timed.
  std::string xml = sampleConfiguration().toXmlPlist();
  for (auto _ : state) benchmark::DoNotOptimize(plat::Value::fromPlist(xml));
}
BENCHMARK(BM_ParseXmlPlist);

static void BM_JsonRoundTrip(benchmark::State& state) {
  std::string json = sampleConfiguration().toJson();
  // Each pass times a parse and a write together; DoNotOptimize keeps the unused result from being
  // optimised away.
  for (auto _ : state) benchmark::DoNotOptimize(plat::Value::fromJson(json)->toJson());
}
BENCHMARK(BM_JsonRoundTrip);

// The home page's reply from JSON text to laid-out cells: parsing, the block
// builders, the layout of every item and the cells of the visible region.
#include <benchmark/benchmark.h>

#include <string>

#include "pages/MainViewController.h"
#include "platform/foundation/Value.h"
#include "platform/headless/HeadlessRunLoop.h"
#include "platform/ui/Screen.h"

namespace {

// `blocks` blocks of the common kinds, in turn.
std::string reply(int blocks) {
  // The modulus in the loop below must match the number of entries here; a kind added without
  // raising it would not be used.
  static const char* const kinds[] = {
      R"({"type":"banner","height":150,"list":[{"imgurl":"","link":"a"},{"imgurl":"","link":"b"}]})",
      R"({"type":"gongge","num":4,"list":[{"height":40,"width":40,"title":"t"},{"height":40,"width":40,"title":"t"},{"height":40,"width":40,"title":"t"},{"height":40,"width":40,"title":"t"}]})",
      R"({"type":"piclist","list":[{"title":"goods","subtitle":"text","imgurl":""}]})",
      R"({"type":"img4","list":[{"imgurl":""},{"imgurl":""},{"imgurl":""},{"imgurl":""}]})",
      R"({"type":"imgrow","radius":"1","height":80,"list":[{"img":""},{"img":""},{"img":""}]})",
      R"({"type":"twotext","list":[{"titles":[{"left_text":"a","left_textsize":14,"right_text":"b"}]}]})",
  };
  std::string out = R"({"all_data":[)";
  // The comma goes before each block but the first. With 8 blocks, all six kinds appear once, then
  // banner and gongge again.
  for (int i = 0; i < blocks; ++i) out += std::string(i ? "," : "") + kinds[i % 6];
  return out + "]}";
}

// Times a fresh page per iteration, so no iteration starts with the blocks or cells of an earlier
// one. The reply text is built once, outside the timing.
void BM_HomeReplyToLaidOutCells(benchmark::State& state) {
  auto loop = plat::headless::HeadlessRunLoop::install();
  plat::Screen::main().setProfile("iphone8");
  const std::string text = reply(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto page = std::make_shared<MainViewController>();
    plat::CollectionView* cv = page->collectionView();
    cv->setFrame(plat::Rect(0, 64, 375, 554));
    page->dealDataWithArray((*plat::Value::fromJson(text))["all_data"]);
    cv->reloadData();
    benchmark::DoNotOptimize(cv->visibleCells().size());
    // Destroying the page and draining the run loop stay untimed, and work left queued by one
    // iteration does not run in the timed part of the next.
    state.PauseTiming();
    page.reset();
    loop->runUntilIdle();
    state.ResumeTiming();
  }
  // The block count is the N against which the linear fit below is made.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HomeReplyToLaidOutCells)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

namespace {
// Parsing alone, on the same text as the 1000-block run above, so the two times can be compared.
void BM_HomeParseOnly(benchmark::State& state) {
  const std::string text = reply(1000);
  for (auto _ : state) benchmark::DoNotOptimize(plat::Value::fromJson(text));
}
BENCHMARK(BM_HomeParseOnly)->Unit(benchmark::kMillisecond);
// The builders alone, without page or collection view: the reply is parsed once before the loop,
// and each iteration fills a new, empty vector.
void BM_HomeBuildOnly(benchmark::State& state) {
  auto loop = plat::headless::HeadlessRunLoop::install();
  const plat::Value v = *plat::Value::fromJson(reply(1000));
  for (auto _ : state) {
    std::vector<BlockEntry> out;
    BlockBuilders::dealDataWithArray(v["all_data"], out);
    benchmark::DoNotOptimize(out.size());
  }
}
BENCHMARK(BM_HomeBuildOnly)->Unit(benchmark::kMillisecond);
}  // namespace

// The list page's next page: 20 rows appended to a list already holding 0 or
// 5,000, as the load-more footer asks, with the list scrolled to its end. The
// builders run on the new rows alone and the collection view places them after
// the last item, so the cost should not depend on the rows already there.
#include <benchmark/benchmark.h>

#include <string>

#include "pages/ListViewController.h"
#include "platform/foundation/Value.h"
#include "platform/headless/HeadlessRunLoop.h"
#include "platform/ui/Screen.h"

namespace {

plat::Value page(int rows) {
  std::string list;
  for (int i = 0; i < rows; ++i)
    list += std::string(i ? "," : "") +
            R"({"imgurl":"","link":"https://site.example/item","titles":[{"text":"goods","textsize":14}]})";
  return *plat::Value::fromJson(R"({"type":"goodslistimgup_subleft","list":[)" + list + "]}");
}

void BM_ListAppendTwentyRows(benchmark::State& state) {
  auto loop = plat::headless::HeadlessRunLoop::install();
  plat::Screen::main().setProfile("iphone8");
  const plat::Value before = page(static_cast<int>(state.range(0)));
  const plat::Value next = page(20);
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_shared<ListViewController>();
    list->setListType("goodslistimgup_subleft");
    plat::CollectionView* cv = list->collectionView();
    cv->setFrame(plat::Rect(0, 64, 375, 554));
    list->dealDataWithArray(before["list"]);
    cv->reloadData();
    cv->setContentOffset(cv->maximumOffset());
    state.ResumeTiming();
    // What applying a page does to the rows and the collection view.
    list->dealDataWithArray(next["list"]);
    cv->insertItemsAtEnd(0);
    benchmark::DoNotOptimize(cv->visibleCells().size());
    state.PauseTiming();
    list.reset();
    loop->runUntilIdle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ListAppendTwentyRows)->Arg(0)->Arg(5000)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

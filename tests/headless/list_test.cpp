/*
 * Drives table and collection views with simulated input and a loop clock the test controls. The
 * callbacks supply counts, sizes and cells, reloadData() lays them out, and touches then lead to
 * selection or scrolling. Expected positions follow from row heights, insets and spacing, so a
 * change to those numbers changes the checks after them.
 */
#include <gtest/gtest.h>

#include "UiTest.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"

using namespace plat;

using ListTest = UiTest;

TEST_F(ListTest, TableStacksRowsAndReportsTaps) {
  auto table = View::make<TableView>(Rect(0, 0, 375, 200));
  window_->addSubview(table);
  std::vector<std::string> rows = {"Share", "Scan", "About", "Clean", "Open", "Reload"};
  int made = 0;
  table->numberOfRows = [&](TableView&, int) { return static_cast<int>(rows.size()); };
  table->heightForRow = [](TableView&, IndexPath ip) { return ip.row == 0 ? 60.0 : 44.0; };
  table->cellForRow = [&](TableView& t, IndexPath ip) {
    // Gives null when no used cell is at hand, so made counts only the cells that really had to be
    // built.
    auto cell = t.dequeueReusableCell("cell");
    if (!cell) {
      cell = View::make<TableViewCell>("cell");
      ++made;
    }
    cell->textLabel()->setText(rows[ip.row]);
    return cell;
  };
  std::vector<int> selected;
  table->didSelectRow = [&](TableView&, IndexPath ip) { selected.push_back(ip.row); };
  table->reloadData();
  // The rows are 280 points high in a view of 200, yet all six cells are built, including the one
  // out of sight.
  EXPECT_EQ(made, 6);
  EXPECT_EQ(table->rectForRow({0, 1}), Rect(0, 60, 375, 44));
  EXPECT_EQ(table->contentSize().height, 60 + 5 * 44);
  table->reloadData();
  EXPECT_EQ(made, 6);  // reused

  // Row 1 spans 60 to 104, so a touch at 80 falls inside it.
  input_->tap({100, 80});  // row 1
  EXPECT_EQ(selected, (std::vector<int>{1}));
  // The touch lands on the cell's content view, which a side menu's gate can tell apart.
  TableViewCell* cell = table->cellForRowAt({0, 1});
  EXPECT_STREQ(cell->contentView()->kind(), "TableViewCellContentView");

  // A tap recognizer over the table takes the tap and the row is not selected.
  auto tap = GestureRecognizer::make<TapGestureRecognizer>();
  // The recognizer sits on the window, above the table, and still wins the tap from the row.
  window_->addGestureRecognizer(tap);
  input_->tap({100, 80});
  EXPECT_EQ(selected.size(), 1u);
  // Refusing touches on a cell's content view leaves the recognizer out of this tap, so the row is
  // selected again.
  tap->shouldReceiveTouch = [](GestureRecognizer&, const Touch& t) {
    return std::string(t.view->kind()) != "TableViewCellContentView";
  };
  input_->tap({100, 80});
  EXPECT_EQ(selected.size(), 2u);
}

TEST_F(ListTest, DraggingScrollsAndReportsTheOffset) {
  auto table = View::make<TableView>(Rect(0, 0, 375, 200));
  window_->addSubview(table);
  // No row height is given, so the default of 44 applies and the content is 880 high.
  table->numberOfRows = [](TableView&, int) { return 20; };
  table->cellForRow = [](TableView&, IndexPath) { return View::make<TableViewCell>(); };
  std::vector<int> selected;
  table->didSelectRow = [&](TableView&, IndexPath ip) { selected.push_back(ip.row); };
  table->reloadData();
  std::vector<std::string> events;
  double lastY = 0;
  table->onWillBeginDragging = [&](ScrollView&) { events.push_back("begin"); };
  table->onScroll = [&](ScrollView& s) { lastY = s.contentOffset().y; };
  table->onDidEndDragging = [&](ScrollView&, bool decelerate) { events.push_back(decelerate ? "end+decel" : "end"); };
  table->onDidEndDecelerating = [&](ScrollView&) { events.push_back("rest"); };

  input_->down({100, 150});
  input_->moveTo({100, 120}, 0.2);
  input_->moveTo({100, 50}, 0.3);
  // A last move without distance brings the speed to zero, so the release must not start a
  // deceleration.
  input_->moveTo({100, 50}, 0.3);  // held still before release
  input_->up();
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
  // The finger went up from 150 to 50, so the content moved by the same 100 points.
  EXPECT_DOUBLE_EQ(lastY, 100);
  EXPECT_TRUE(selected.empty());  // the drag cancelled the row's touch
  // The row under the finger after scrolling is further down.
  input_->tap({100, 10});
  // At offset 100 a tap at 10 hits content position 110, which lies in row 2, from 88 to 132.
  EXPECT_EQ(selected, (std::vector<int>{2}));

  // A fling decelerates, then rests within the content.
  events.clear();
  // This drag is fast and has no pause before release, so the table keeps moving afterwards.
  input_->drag({100, 190}, {100, 10}, 0.1, 5);
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "end+decel"}));
  loop_->advance(0.3);
  EXPECT_EQ(events.back(), "rest");
  // The fling stops at the largest offset, 880 - 200 = 680, and does not stay beyond the end.
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 20 * 44 - 200);
}

TEST_F(ListTest, CollectionFlowLayoutWrapsItems) {
  auto grid = View::make<CollectionView>(Rect(0, 0, 320, 400));
  // The insets leave 300 of the 320 points for items. Three items need 3 * 90 + 2 * 10 = 290, a
  // fourth would need 390.
  grid->setSectionInset({10, 10, 10, 10});
  grid->setMinimumInteritemSpacing(10);
  grid->setMinimumLineSpacing(5);
  grid->numberOfSections = [](CollectionView&) { return 2; };
  grid->numberOfItems = [](CollectionView&, int s) { return s == 0 ? 4 : 1; };
  grid->sizeForItem = [](CollectionView&, IndexPath ip) { return ip.section == 0 ? Size{90, 50} : Size{300, 40}; };
  grid->cellForItem = [](CollectionView&, IndexPath) { return View::make<CollectionViewCell>(); };
  grid->reloadData();
  // Three of 90 fit in 300 with 10 between; the fourth wraps.
  EXPECT_EQ(grid->cellForItemAt({0, 2})->frame(), Rect(210, 10, 90, 50));
  // The second line starts at 10 + 50 + 5 = 65.
  EXPECT_EQ(grid->cellForItemAt({0, 3})->frame(), Rect(10, 65, 90, 50));
  // Each section has its own insets: the first ends at 65 + 50 + 10 = 125, and the top inset of
  // the second puts its item at 135.
  EXPECT_EQ(grid->cellForItemAt({1, 0})->frame(), Rect(10, 135, 300, 40));
  // The bottom inset counts too: 135 + 40 + 10 = 185.
  EXPECT_EQ(grid->contentSize().height, 185);
}

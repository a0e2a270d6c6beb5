/*
 * Turns a page entry into a filled cell, an item size and a link. cellForRow picks its branch by
 * the model the entry holds and uses the type string only to tell variants apart, whereas
 * sizeOfRow goes mainly by the type string, so the two must agree in each entry. Identifiers have
 * to be registered through registerCells before cellForRow dequeues them. Cells that draw by
 * adding views are emptied before the new model is shown; the goods picture cell keeps its views
 * and is just refilled.
 */
#include "pages/BlockCells.h"

#include "pages/GoodsListCells.h"
#include "pages/ListLeftImgCollectionViewCell.h"
#include "pages/NativeLayout.h"
#include "pages/TwoTextCollectionViewCell.h"

using NativeLayout::aH;
using NativeLayout::aW;

namespace BlockCells {

namespace {
// Maps an identifier to a new cell and gives null for an unknown one. A new cell kind needs its
// line here, its registration, and matching branches in cellForRow and sizeOfRow.
std::shared_ptr<plat::CollectionViewCell> make(const std::string& id) {
  if (id == "PageScrollCollectionViewCell") return plat::View::make<PageScrollCollectionViewCell>();
  if (id == "NavigationCollectionViewCell") return plat::View::make<NavigationCollectionViewCell>();
  if (id == "GoodsViewCollectionViewCell") return plat::View::make<GoodsViewCollectionViewCell>();
  if (id == "FourMapCollectionViewCell") return plat::View::make<FourMapCollectionViewCell>();
  if (id == "ThreeMapCollectionViewCell") return plat::View::make<ThreeMapCollectionViewCell>();
  if (id == "ListLeftImgCollectionViewCell") return plat::View::make<ListLeftImgCollectionViewCell>();
  if (id == "TitleImgCollectionViewCell") return plat::View::make<TitleImgCollectionViewCell>();
  if (id == "TitleImg2CollectionViewCell") return plat::View::make<TitleImg2CollectionViewCell>();
  if (id == "TitleImg3CollectionViewCell") return plat::View::make<TitleImg3CollectionViewCell>();
  if (id == "GoodsView2CollectionViewCell") return plat::View::make<GoodsView2CollectionViewCell>();
  if (id == "GoodsView3CollectionViewCell") return plat::View::make<GoodsView3CollectionViewCell>();
  if (id == "ImgRowCollectionViewCell") return plat::View::make<ImgRowCollectionViewCell>();
  if (id == "TwoTextCollectionViewCell") return plat::View::make<TwoTextCollectionViewCell>();
  return nullptr;
}
}  // namespace

// One factory serves all identifiers, because it receives the identifier and chooses the class
// itself.
void registerCells(plat::CollectionView& cv, const std::vector<std::string>& identifiers) {
  for (const std::string& id : identifiers) cv.registerCell(id, make);
}

void card(plat::CollectionViewCell& cell) {
  cell.contentView()->setBackgroundColor(plat::Color::white());
  cell.contentView()->setCornerRadius(10);
  cell.setCornerRadius(10);
  // Without clipping, square pictures would stick out over the rounded corners.
  cell.contentView()->setClipsToBounds(true);
}

void clearContent(plat::CollectionViewCell& cell) {
  // Walks over a copy of the list, since removing a view changes the content view's own list
  // during the loop.
  for (auto& v : std::vector<plat::ViewPtr>(cell.contentView()->subviews())) v->removeFromSuperview();
}

std::shared_ptr<plat::CollectionViewCell> cellForRow(plat::CollectionView& cv, plat::IndexPath ip, const BlockEntry& e,
                                                     const LinkDelegates& delegates) {
  const std::string& t = e.type;
  auto dequeue = [&](const char* id) { return cv.dequeueReusableCell(id, ip); };
  if (const GoodsViewModel* m = e.as<GoodsViewModel>()) {
    // The content is not cleared here, because this cell's views come from its constructor and
    // would be lost. The cast is unchecked, as in the branches below, so each identifier must stay
    // tied to the class that make builds for it.
    auto cell = std::static_pointer_cast<GoodsViewCollectionViewCell>(dequeue("GoodsViewCollectionViewCell"));
    cell->setModel(*m);
    return cell;
  }
  if (const MapModel* m = e.as<MapModel>()) {
    // A map entry of any type other than "FourMapModel" is shown by the three-picture cell.
    const bool four = t == "FourMapModel";
    auto cell = std::static_pointer_cast<MapCollectionViewCell>(
        dequeue(four ? "FourMapCollectionViewCell" : "ThreeMapCollectionViewCell"));
    clearContent(*cell);
    cell->setModel(*m);
    if (four)
      std::static_pointer_cast<FourMapCollectionViewCell>(cell)->setDelegate(delegates.fourMap);
    else
      std::static_pointer_cast<ThreeMapCollectionViewCell>(cell)->setDelegate(delegates.threeMap);
    // Comes after clearing, so old pictures do not remain underneath, and after setModel, because
    // it draws from the stored model.
    cell->drawNavigationView();
    card(*cell);
    return cell;
  }
  if (const ListImgModel* m = e.as<ListImgModel>()) {
    auto cell = std::static_pointer_cast<ListLeftImgCollectionViewCell>(dequeue("ListLeftImgCollectionViewCell"));
    clearContent(*cell);
    cell->setModel(*m);
    card(*cell);
    return cell;
  }
  if (const TitleImgModel* m = e.as<TitleImgModel>()) {
    // Types 1 and 2 are matched by name; any other type of a titled-image entry gets the third
    // cell.
    const char* id = t == "TitleImgModel1"   ? "TitleImgCollectionViewCell"
                     : t == "TitleImgModel2" ? "TitleImg2CollectionViewCell"
                                             : "TitleImg3CollectionViewCell";
    auto cell = std::static_pointer_cast<TitleImgCell>(dequeue(id));
    clearContent(*cell);
    cell->setModel(*m);
    // The delegate types differ from cell to cell, so the cell's actual class decides which setter
    // and which delegate apply.
    if (auto* c1 = dynamic_cast<TitleImgCollectionViewCell*>(cell.get())) c1->setDelegate(delegates.titleImg);
    if (auto* c2 = dynamic_cast<TitleImg2CollectionViewCell*>(cell.get())) c2->setDelegate(delegates.titleImg2);
    if (auto* c3 = dynamic_cast<TitleImg3CollectionViewCell*>(cell.get())) c3->setDelegate(delegates.titleImg3);
    cell->drawNavigationView();
    card(*cell);
    return cell;
  }
  if (const GoodsListImgModel* m = e.as<GoodsListImgModel>()) {
    // The numbers do not line up: "GoodsListImgModel2" uses the GoodsView3 cell, and other goods
    // lists use GoodsView2.
    const bool grid = t == "GoodsListImgModel2";
    auto cell = std::static_pointer_cast<GoodsListCell>(
        dequeue(grid ? "GoodsView3CollectionViewCell" : "GoodsView2CollectionViewCell"));
    clearContent(*cell);
    cell->setModel(*m);
    card(*cell);
    return cell;
  }
  if (const TwoTextModel* m = e.as<TwoTextModel>()) {
    auto cell = std::static_pointer_cast<TwoTextCollectionViewCell>(dequeue("TwoTextCollectionViewCell"));
    clearContent(*cell);
    cell->setModel(*m);
    // Only the background is set: this row spans the full width and gets neither rounded corners
    // nor clipping from card.
    cell->contentView()->setBackgroundColor(plat::Color::white());
    return cell;
  }
  // An entry with none of these models yields null, so the caller must supply its own cell for it.
  return nullptr;
}

plat::Size sizeOfRow(const BlockEntry& e) {
  const double W = NativeLayout::screenWidth();
  const std::string& t = e.type;
  if (t == "GoodsViewModel") return {W, aH(100)};
  if (t == "FourMapModel" || t == "ThreeMapModel") return {W - aW(10), aH(200)};
  if (t == "ListImgModel") return {W - aW(10), aH(130)};
  // The height follows the picture width, with two pictures to a row. On a 375 wide screen with
  // unscaled lengths, the item is 365 wide and (375 - 30) / 2 + 80 = 252.5 high.
  if (t == "TitleImgModel1" || t == "TitleImgModel2") return {W - aW(10), (W - aW(30)) / 2 + aH(80)};
  // The same with three pictures: (375 - 40) / 3 + 80, about 191.7.
  if (t == "TitleImgModel3") return {W - aW(10), (W - aW(40)) / 3 + aH(80)};
  if (t == "GoodsListImgModel1") return {W - aW(10), aH(160)};
  // Just under half the screen, so two fit side by side: at 375 each is 177.5 wide, leaving 20 for
  // the gaps.
  if (t == "GoodsListImgModel2") return {W / 2 - aW(10), aH(310)};
  // The height comes from the model as it is, without aH scaling.
  if (const TwoTextModel* m = e.as<TwoTextModel>()) return {W, m->lineH};
  return {};
}

// Returns a copy, so the link stays valid after the entry is gone.
std::string linkOfRow(const BlockEntry& e) {
  if (const GoodsViewModel* m = e.as<GoodsViewModel>()) return m->link;
  if (const ListImgModel* m = e.as<ListImgModel>()) return m->link;
  if (const GoodsListImgModel* m = e.as<GoodsListImgModel>()) return m->link;
  if (const TwoTextModel* m = e.as<TwoTextModel>()) return m->link;
  return {};
}

}  // namespace BlockCells

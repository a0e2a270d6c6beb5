// What the home and list pages share of their cells: the cell classes by reuse
// identifier, the card look, and the cell, size and link of each entry kind
// that both pages show one model per item for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pages/BannerGridCells.h"
#include "pages/BlockModels.h"
#include "pages/TitleImgCells.h"
#include "platform/ui/CollectionView.h"

namespace BlockCells {

// Registers the cell class of each identifier under it.
void registerCells(plat::CollectionView& cv, const std::vector<std::string>& identifiers);
// White, rounded by 10 and clipped: the look of most blocks.
void card(plat::CollectionViewCell& cell);
// Removes what an earlier use of a reused cell left in its content view.
void clearContent(plat::CollectionViewCell& cell);

// The page that hears the taps on the pictures of mosaic and titled-image cells.
struct LinkDelegates {
  std::weak_ptr<FourMapViewDelegate> fourMap;
  std::weak_ptr<ThreeMapViewDelegate> threeMap;
  std::weak_ptr<TitleImgViewDelegate> titleImg;
  std::weak_ptr<TitleImg2ViewDelegate> titleImg2;
  std::weak_ptr<TitleImg3ViewDelegate> titleImg3;

  template <typename Page>
  static LinkDelegates of(const std::shared_ptr<Page>& page) {
    return {std::shared_ptr<FourMapViewDelegate>(page, page.get()),
            std::shared_ptr<ThreeMapViewDelegate>(page, page.get()),
            std::shared_ptr<TitleImgViewDelegate>(page, page.get()),
            std::shared_ptr<TitleImg2ViewDelegate>(page, page.get()),
            std::shared_ptr<TitleImg3ViewDelegate>(page, page.get())};
  }
};

// The cell of an entry that holds its own model, of the kinds "GoodsViewModel",
// "FourMapModel", "ThreeMapModel", "ListImgModel", "TitleImgModel1" to "3",
// "GoodsListImgModel1", "GoodsListImgModel2" and "TwoTextModel"; none for others.
std::shared_ptr<plat::CollectionViewCell> cellForRow(plat::CollectionView& cv, plat::IndexPath ip,
                                                     const BlockEntry& row, const LinkDelegates& delegates);
// The item size of such an entry (zero for other kinds).
plat::Size sizeOfRow(const BlockEntry& row);
// The link that selecting such an entry opens (empty for the kinds whose cells
// report their own taps).
std::string linkOfRow(const BlockEntry& row);

}  // namespace BlockCells

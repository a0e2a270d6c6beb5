// The native member page: a header with the user's avatar and name (or the
// login button), the site's buttons and badges, and the member rows as a grid
// or a list, from the JSON at `nativeMemberApiUrl`. The reply's login flag,
// name and avatar go to `UserManager`. The last "all_data" is cached as
// "personviewData.plist" in Documents and shown when a request fails. The page
// fetches its data each time it is about to appear.
#pragma once

#include <string>
#include <vector>

#include "pages/BlockModels.h"
#include "pages/NativePage.h"
#include "pages/PersonModels.h"
#include "pages/PersonTopCollectionViewCell.h"

class PersonViewController : public NativePage, public PersonTopCollectionViewCellDelegate {
 public:
  static constexpr const char* kCacheFile = "personviewData.plist";
  static constexpr const char* kHeaderColour = "#58c5c7";

  PersonViewController();

  // The rows shown: the header first, then the member rows when logged in.
  struct Row {
    std::string type;  // "PersonTopModel" or "PersonViewModel"
    std::variant<PersonTopModel, PersonViewModel> model;
  };
  const std::vector<Row>& dataArray() const { return dataArray_; }
  static const std::vector<std::string>& cellArray();
  const std::string& type() const { return type_; }
  int num() const { return num_; }

  // The request address: the member address and "complex=" with the view type.
  static std::string requestUrl();
  // Shows the loading overlay and requests the member address.
  void getUserData();
  // Empties the rows, then requests them again.
  void reload() override;
  // Rebuilds the rows from an "all_data" object; no object shows the header alone.
  void updateDataWithDic(const plat::Value& dic);
  void dealPersonTopModelWithDictionary(const plat::Value& dic);
  void dealPersonViewModelWithDictionary(const plat::Value& dic);

  void loginAction(plat::Control& sender) override;
  void quitAction(plat::Control& sender) override;

  void viewWillAppear(bool animated) override;

  // The collection view's answers.
  plat::Size sizeForItem(int item) const;
  void didSelectItem(int item);

 protected:
  void configureCollectionView(plat::CollectionView& cv) override;

 private:
  std::shared_ptr<plat::CollectionViewCell> cellForItem(plat::CollectionView& cv, plat::IndexPath ip);
  std::vector<Row> dataArray_;
  std::string type_;
  int num_ = 4;
  unsigned requestNumber_ = 0;
  // The login page was opened for a logged-out reply: it opens again only
  // after a logged-in reply (else coming back from it would open it again).
  bool openedLogin_ = false;
};

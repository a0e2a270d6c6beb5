// The cells of table and collection views: a content view (kind
// "TableViewCellContentView" in tables, "CollectionViewCellContentView" in
// collections) that the core fills and lays out; a tap selects the cell's row.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace plat {

struct IndexPath {
  int section = 0, row = 0;  // for collections `row` is the item
  bool operator==(const IndexPath&) const = default;
};

class ListCell : public View {
 public:
  explicit ListCell(std::string reuseIdentifier, const char* contentKind);
  const std::string& reuseIdentifier() const { return reuse_; }
  View* contentView() const { return content_.get(); }
  IndexPath indexPath() const { return index_; }
  bool isHighlighted() const { return highlighted_; }
  void setSelectedBackgroundColor(Color c) { selectedBackground_ = c; }

  void touchesBegan(const Touch& t) override;
  void touchesMoved(const Touch& t) override;
  void touchesEnded(const Touch& t) override;
  void touchesCancelled(const Touch& t) override;

 private:
  friend class TableView;
  friend class CollectionView;
  class ContentView;
  void setHighlighted(bool h);
  std::string reuse_;
  std::shared_ptr<View> content_;
  IndexPath index_;
  bool highlighted_ = false;
  Color selectedBackground_{0.85, 0.85, 0.85, 1};
  Color restingBackground_;
  std::function<void(ListCell&)> onSelect_;
};

class TableViewCell : public ListCell {
 public:
  explicit TableViewCell(std::string reuseIdentifier = "")
      : ListCell(std::move(reuseIdentifier), "TableViewCellContentView") {}
  // A label across the content, 15 points in; made on first use.
  Label* textLabel();
  void layoutSubviews() override;
  const char* kind() const override { return "TableViewCell"; }

 private:
  std::shared_ptr<Label> text_;
};

class CollectionViewCell : public ListCell {
 public:
  explicit CollectionViewCell(std::string reuseIdentifier = "")
      : ListCell(std::move(reuseIdentifier), "CollectionViewCellContentView") {}
  const char* kind() const override { return "CollectionViewCell"; }
};

}  // namespace plat

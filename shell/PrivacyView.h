// The privacy statement panel: a title, the statement text in a scrollable
// area with up to two clause links under it, an agree and a refuse button.
// Every text comes from the configuration; a key holding its placeholder
// ("_" and the key's name) leaves the element at its default.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class PrivacyView : public plat::View {
 public:
  // What the panel's owner hears (its delegate's operations).
  std::function<void(plat::Button&)> didSelectLeftBtn;   // agree
  std::function<void(plat::Button&)> didSelectRightBtn;  // refuse
  std::function<void()> didSelectLeftUrl;
  std::function<void()> didSelectRightUrl;

  // Builds the panel at `frame`'s width; the panel sets its own height.
  explicit PrivacyView(plat::Rect frame);

  // The statement text with "\t", "\n" and "[n]" turned into a tab and line feeds.
  static std::string statementText(const std::string& configured);

  plat::Label* titleLabel() const { return title_.get(); }
  plat::ScrollView* myContentView() const { return content_.get(); }
  plat::Label* contentLabel() const { return text_.get(); }
  plat::Button* agreeButton() const { return agree_.get(); }
  plat::Button* refuseButton() const { return refuse_.get(); }
  // The clause link buttons (none when the passage is not in the text).
  plat::Button* leftClause() const { return left_.get(); }
  plat::Button* rightClause() const { return right_.get(); }

  void leftFunction(plat::Button& sender);
  void rightFunction(plat::Button& sender);

 private:
  void creatView(plat::Rect frame);
  std::shared_ptr<plat::Button> clauseButton(const std::string& passage, void (PrivacyView::*tap)());
  void tapLeftClause();
  void tapRightClause();

  std::shared_ptr<plat::Label> title_, text_;
  std::shared_ptr<plat::ScrollView> content_;
  std::shared_ptr<plat::Button> agree_, refuse_, left_, right_;
};

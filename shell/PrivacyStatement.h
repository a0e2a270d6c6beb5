// When the privacy statement shows and what its answers do: shown over the
// root container the first time the start image goes in a run (unless agreed
// before, or asked for at every launch), modal (a backdrop takes the touches
// meant for the app below it), agreement remembered in the user defaults,
// refusal ending the app, the clause links opened inside the app or outside.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/LaunchEnvironment.h"
#include "shell/PrivacyView.h"

class PrivacyStatement : public std::enable_shared_from_this<PrivacyStatement> {
 public:
  using Environment = std::shared_ptr<LaunchEnvironment>;
  static constexpr double kExitDuration = 0.8;

  explicit PrivacyStatement(Environment environment) : env_(std::move(environment)) {}

  void alertPrivacyView();
  void didSelectLeftBtn();
  void didSelectRightBtn();
  void didSelectLeftUrl() { openClause("privacy_statement_clause_url_left"); }
  void didSelectRightUrl() { openClause("privacy_statement_clause_url_right"); }
  // Fades and slides the window up over 0.8 s, then ends the process.
  void exitApplication();

  PrivacyView* pView() const { return pView_.get(); }
  plat::View* backdrop() const { return backdrop_.get(); }
  int pViewCount() const { return pViewCount_; }

 private:
  void openClause(const char* key);
  Environment env_;
  std::shared_ptr<PrivacyView> pView_;
  std::shared_ptr<plat::View> backdrop_;
  int pViewCount_ = 0;
};

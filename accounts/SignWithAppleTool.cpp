#include "accounts/SignWithAppleTool.h"

SignWithAppleTool& SignWithAppleTool::SignAppleTool() {
  static SignWithAppleTool* tool = new SignWithAppleTool();  // lives for the whole run
  return *tool;
}

// No platform account service is connected yet: no completion runs.
void SignWithAppleTool::ApplySignAppleAuthorization() {}

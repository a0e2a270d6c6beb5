// Who receives what the code scanner read: the decoded text, and the callback
// name the presenter set on the scanner, handed back unchanged (none when it set
// none).
#pragma once

#include <optional>
#include <string>

class QRCodeDelegate {
 public:
  virtual ~QRCodeDelegate() = default;
  virtual void QRCodeScanFinishiResult(const std::string& result, const std::optional<std::string>& callbackName) = 0;
};

// What the face flows read of a face cloud reply: the code and message, and the
// first search candidate. A face matches only when that candidate scores above
// kMatchScore.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"

struct FaceCloudReply {
  static constexpr double kMatchScore = 80;

  bool transportFailed = false;  // no reply bytes at all
  plat::Value json;              // the parsed reply (null when none or not JSON)

  static FaceCloudReply read(const std::optional<plat::HttpError>& error, const std::optional<std::string>& bytes);

  std::int64_t errorCode() const;  // 0 only when the reply says so
  bool succeeded() const;          // a reply with "error_code" 0
  bool hasCandidate() const;
  double firstScore() const;  // 0 without a candidate or score
  std::string firstUserInfo() const;
  bool matched() const { return succeeded() && hasCandidate() && firstScore() > kMatchScore; }

  // The page's answer: "<error_code>,<error_msg>" ("(null),(null)" without a reply).
  std::string faceResult() const;
  // The answer to a search that found no match: "-1,识别失败，请重试(<score>)".
  std::string retryResult() const;
  // "识别失败，请重试(<score>)", the score with one decimal.
  std::string retryText() const;
};

/*
 * Parses a face cloud reply once in read and answers questions about it afterwards. matched builds
 * on succeeded, hasCandidate and firstScore, which give false or 0 when the reply or its candidate
 * is missing.
 */
#include "services/FaceCloudReply.h"

#include <cstdio>

#include "base/ConfigValue.h"

FaceCloudReply FaceCloudReply::read(const std::optional<plat::HttpError>& error,
                                    const std::optional<std::string>& bytes) {
  FaceCloudReply reply;
  (void)error;  // a 4xx reply still carries the service's code and message in its body
  reply.transportFailed = !bytes.has_value();
  if (bytes) {
    // JSON that is not an object, such as a list, leaves json null: transportFailed stays false,
    // yet errorCode gives -1.
    if (auto parsed = plat::Value::fromJson(*bytes); parsed && parsed->isDictionary()) reply.json = std::move(*parsed);
  }
  return reply;
}

std::int64_t FaceCloudReply::errorCode() const {
  const plat::Value& code = json["error_code"];
  // A missing code must not read as 0, which would mean success.
  if (code.isNull()) return -1;
  return ConfigValue::integer(code);
}

bool FaceCloudReply::succeeded() const { return !transportFailed && errorCode() == 0; }

bool FaceCloudReply::hasCandidate() const {
  const plat::Value& list = json["result"]["user_list"];
  return list.isArray() && list.size() > 0 && list.at(0).isDictionary();
}

double FaceCloudReply::firstScore() const {
  // The candidate check comes first because at(0) needs a filled list.
  return hasCandidate() ? ConfigValue::real(json["result"]["user_list"].at(0)["score"]) : 0;
}

std::string FaceCloudReply::firstUserInfo() const {
  return hasCandidate() ? ConfigValue::formatted(json["result"]["user_list"].at(0)["user_info"]) : "(null)";
}

std::string FaceCloudReply::faceResult() const {
  return ConfigValue::formatted(json["error_code"]) + "," + ConfigValue::formatted(json["error_msg"]);
}

std::string FaceCloudReply::retryText() const {
  char score[64];
  // 62.34 is shown as "62.3".
  std::snprintf(score, sizeof score, "%0.1f", firstScore());
  return std::string("识别失败，请重试(") + score + ")";
}

std::string FaceCloudReply::retryResult() const { return "-1," + retryText(); }

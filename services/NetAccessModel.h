// The face cloud client: asks for the service's access token once per run and
// sends face registrations and searches. Registration and search never wait for
// the token: sent before it arrives (or after its request failed) they carry
// none, and the service's error reply reaches the caller as any other reply.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/SharedInstance.h"
#include "services/NetManager.h"

class NetAccessModel {
 public:
  using Completion = NetManager::Completion;

  // Made on first use; `groupID` is computed then from the configuration.
  static NetAccessModel& sharedInstance();

  // Sends the token request; a reply without error stores its "access_token".
  // Failures are only logged. Nothing reaches the caller.
  void getAccessTokenWithAK(const std::string& apiKey, const std::string& secretKey);
  void registerFaceWithImageBaseString(const std::string& image, const std::string& userName, Completion completion);
  // Without a user name the whole group is searched.
  void searchFaceWithImageBaseString(const std::string& image, const std::optional<std::string>& userName,
                                     Completion completion);

  const std::optional<std::string>& accessToken() const { return accessToken_; }
  const std::optional<std::string>& groupID() const { return groupID_; }

  // Forgets the token and reads the group again (tests: one client per test).
  static void reset();

 private:
  NetAccessModel();
  static plat::SharedInstance<NetAccessModel>& storage();
  std::string address(const char* path) const;
  std::optional<std::string> accessToken_;
  std::optional<std::string> groupID_;
};

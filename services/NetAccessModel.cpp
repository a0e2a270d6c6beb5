/*
 * Builds the face service's requests and keeps the two values they share, the access token and the
 * hashed group. getAccessTokenWithAK stores the token when its reply arrives; registration and
 * search read whatever is stored when they build their address. All requests go out through
 * NetManager, which hands the replies of registration and search straight to the caller's
 * completion. For a request to carry a token, the token reply must have arrived first.
 */
#include "services/NetAccessModel.h"

#include <memory>

#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "base/StringExtras.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Log.h"

namespace {

std::string baseAddress() {
  std::string base = plat::BuildSettings::get("face_cloud_base_url");
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

}  // namespace

NetAccessModel::NetAccessModel() {
  // Without a configured group groupID_ stays absent, and requests then send an empty group.
  const plat::Value& group = GetPlist::getObjectFormKey("baidu_face_group_id");
  if (!group.isNull()) groupID_ = StringExtras::md5String(ConfigValue::enumText(group));
}

plat::SharedInstance<NetAccessModel>& NetAccessModel::storage() {
  // The constructor is private, so make_shared cannot reach it and the object is made with new
  // here.
  static plat::SharedInstance<NetAccessModel> model(
      [] { return std::shared_ptr<NetAccessModel>(new NetAccessModel()); });
  return model;
}

// Made and used on the main queue only, like the token it keeps.
NetAccessModel& NetAccessModel::sharedInstance() { return storage().get(); }

void NetAccessModel::reset() { storage().reset(); }

// A missing token leaves "access_token=" with nothing after it; the request is still sent.
std::string NetAccessModel::address(const char* path) const {
  return baseAddress() + path + "?access_token=" + accessToken_.value_or("");
}

void NetAccessModel::getAccessTokenWithAK(const std::string& apiKey, const std::string& secretKey) {
  plat::Value form = plat::Value::dictionary();
  form["grant_type"] = "client_credentials";
  form["client_id"] = apiKey;
  form["client_secret"] = secretKey;
  // The ending of this path makes NetManager send the fields as a form instead of JSON.
  NetManager::sharedInstance().postDataWithPath(
      baseAddress() + "/oauth/2.0/token", form,
      [](std::optional<plat::HttpError> error, std::optional<std::string> reply) {
        // A refused status or content type counts as an error too, and a token stored earlier is
        // kept.
        if (error) {
          plat::logf("face cloud: the access token request failed: %s", error->message.c_str());
          return;
        }
        // A body that is absent or not JSON ends as a null value, handled below like a reply
        // without a token.
        auto json = plat::Value::fromJson(reply.value_or(""));
        const plat::Value& token = json ? (*json)["access_token"] : plat::Value::null();
        // The model may have been replaced meanwhile (tests); the token goes to the current one.
        auto& model = sharedInstance();
        // Unlike a failed request, an accepted reply without a text token clears the stored one.
        if (token.isString())
          model.accessToken_ = token.asString();
        else
          model.accessToken_.reset();
        plat::log(model.accessToken_ ? "face cloud: access token received"
                                     : "face cloud: the reply holds no access token");
      });
}

void NetAccessModel::registerFaceWithImageBaseString(const std::string& image, const std::string& userName,
                                                     Completion completion) {
  plat::Value body = plat::Value::dictionary();
  // The id is the hash of the name, so registering and searching the same name address the same
  // user.
  body["user_id"] = StringExtras::md5String(userName);
  body["user_info"] = userName;
  body["group_id"] = groupID_.value_or("");
  body["image_type"] = "BASE64";
  body["liveness_control"] = "NORMAL";
  body["quality_control"] = "NORMAL";
  body["image"] = image;
  // The log gets the length of the image and not its content.
  plat::logf("face cloud: registering a face image of %zu characters", image.size());
  NetManager::sharedInstance().postDataWithPath(address("/rest/2.0/face/v3/faceset/user/add"), body,
                                                std::move(completion));
}

void NetAccessModel::searchFaceWithImageBaseString(const std::string& image, const std::optional<std::string>& userName,
                                                   Completion completion) {
  plat::Value body = plat::Value::dictionary();
  body["image"] = image;
  body["image_type"] = "BASE64";
  body["liveness_control"] = "NORMAL";
  body["quality_control"] = "NORMAL";
  // This must be the same hashed group that registration uses, or registered faces are not found.
  body["group_id_list"] = groupID_.value_or("");
  if (userName) body["user_id"] = StringExtras::md5String(*userName);
  plat::logf("face cloud: searching a face image of %zu characters", image.size());
  NetManager::sharedInstance().postDataWithPath(address("/rest/2.0/face/v3/search"), body, std::move(completion));
}

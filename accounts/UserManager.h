// The login state of the app. Its cookie text is what the request helper sends as
// the "Cookie" header of its GETs. The text is kept together with the cookies it
// is made of, so that a request carries only the cookies of its own host: a login
// cookie sent to any host would hand the session to that host.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/DataRequest.h"

// One cookie as a cookie store holds it.
struct LoginCookie {
  std::string name;
  std::string value;
  // "example.com" is sent to that host alone; ".example.com" to it and its subdomains.
  std::string domain;
  std::string path = "/";
  bool secure = false;  // sent over https only
};

// The login state is the request helper's source of login cookies (handed down
// at start-up).
class UserManager final : public LoginCookieSource {
 public:
  // The one login state, made on first use.
  static UserManager& shareInstance();

  // The logged-in user as the member page's reply tells it (main thread only).
  const std::string& uid() const { return uid_; }
  void setUid(std::string v) { uid_ = std::move(v); }
  const std::string& name() const { return name_; }
  void setName(std::string v) { name_ = std::move(v); }
  const std::string& headImageUrl() const { return headImageUrl_; }
  void setHeadImageUrl(std::string v) { headImageUrl_ = std::move(v); }
  const std::string& phone() const { return phone_; }
  void setPhone(std::string v) { phone_ = std::move(v); }
  const std::string& userLevel() const { return userLevel_; }
  void setUserLevel(std::string v) { userLevel_ = std::move(v); }
  const std::string& level_name() const { return levelName_; }
  void setLevel_name(std::string v) { levelName_ = std::move(v); }
  float userRebate() const { return userRebate_; }
  void setUserRebate(float v) { userRebate_ = v; }
  bool isLogin() const { return isLogin_; }
  void setIsLogin(bool v) { isLogin_ = v; }

  // The web container sets the cookies of its cookie store on every navigation
  // response. A later cookie of the same name replaces an earlier one in the text.
  void setCookieString(std::vector<LoginCookie> cookies);
  // "name=value;" for every cookie, nothing between the entries; empty when none.
  std::string cookieString() const;
  // The same text made only of the cookies that a request to `url` may carry
  // (domain, path and secure flag match); empty for any other host.
  std::string cookieStringForUrl(std::string_view url) const override;
  // Whether a request to `url` carries the cookie (domain, path and secure flag match).
  static bool cookieMatchesUrl(const LoginCookie& cookie, std::string_view url);

 private:
  UserManager() = default;
  static std::string join(const std::vector<const LoginCookie*>& cookies);
  std::string uid_, name_, headImageUrl_, phone_, userLevel_, levelName_;
  float userRebate_ = 0;
  bool isLogin_ = false;
  mutable std::mutex m_;  // written on the main queue, read by background requests
  std::vector<LoginCookie> cookies_;
};

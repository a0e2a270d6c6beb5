// Motion, steps, location, maps and contacts through a real container on the
// headless web view: the page posts a message, the test reads what the page
// functions received. Sensors come from a sysfs tree in a temporary folder,
// positions from a scripted source, steps from a scripted counter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "platform/device/LocationManager.h"
#include "platform/device/Pedometer.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/headless/ExternalUrlRecorder.h"
#include "platform/ui/ContactPickerViewController.h"
#include "platform/ui/Screen.h"
#include "services/AccelerometerGyro.h"
#include "services/AddressBookTool.h"
#include "services/BaiduLocation.h"
#include "services/TencentLocation.h"
#include "services/getLocationModel.h"
#include "tests/web/BridgeRowsFixture.h"

namespace {

using plat::Value;

// Positions on the test's command; the source counts its starts and stops.
struct ScriptedSource : plat::PositionSource {
  bool enabled = true;
  plat::LocationAuthorization authorization_ = plat::LocationAuthorization::AuthorizedWhenInUse;
  std::function<void(plat::Coordinate)> update;
  std::function<void(plat::LocationError)> failure;
  bool running = false;
  int starts = 0;

  bool servicesEnabled() override { return enabled; }
  plat::LocationAuthorization authorization() override { return authorization_; }
  void start(std::function<void(plat::Coordinate)> u, std::function<void(plat::LocationError)> f) override {
    update = std::move(u);
    failure = std::move(f);
    running = true;
    ++starts;
  }
  void stop() override { running = false; }
  void send(double lat, double lon) {
    if (running && update) update({lat, lon});
  }
  void fail(plat::LocationError::Kind kind) {
    if (running && failure) failure({kind, "refused"});
  }
};

struct CountingPedometer : plat::Pedometer {
  std::optional<std::int64_t> steps;
  std::time_t from = 0, to = 0;
  void queryPedometerData(std::time_t f, std::time_t t, Handler handler) override {
    from = f;
    to = t;
    handler(steps);
  }
};

class MotionLocationRowsTest : public ShownContainerTest {
 protected:
  void SetUp() override {
    ShownContainerTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
    source = std::make_shared<ScriptedSource>();
    plat::PositionSource::install(source);
    getLocationModel::resetShared();
    BaiduLocation::resetShared();
    TencentLocation::resetShared();
    plat::setLocationSettingsOpener([this] {
      ++settingsOpened;
      return true;
    });
    urls = plat::headless::ExternalUrlRecorder::install();
    AccelerometerGyro::sharedGravity().manager().setSysfsRoot(sysfs.path());
    AddressBookTool::shareAddressBookTool().setAuthorization(AddressBookTool::Authorization::Authorized);
    plat::BuildSettings::override("address_book_file", tmp.file("book.vcf"));
    settings(Value::dictionary());
  }
  void TearDown() override {
    AccelerometerGyro::sharedGravity().stopGyro();
    AccelerometerGyro::sharedGravity().stopAccelerometer();
    AccelerometerGyro::sharedGravity().manager().setSysfsRoot(plat::MotionManager::kDefaultSysfsRoot);
    plat::PositionSource::install(nullptr);
    plat::setLocationSettingsOpener({});
    plat::Pedometer::setFactory({});
    getLocationModel::resetShared();
    BaiduLocation::resetShared();
    TencentLocation::resetShared();
    ShownContainerTest::TearDown();
  }
  // The configuration (with the feature switches on unless it says otherwise)
  // and a container in a window showing a page.
  void settings(Value s) {
    for (const char* key : {"JSControlGetLocation", "isContacts", "jsCallNativeNav", "isStepCount"})
      if (!s.contains(key)) s[key] = "1";
    for (const char* key : {"startlocationtext", "startlocationmessage", "startlocationnoo", "startlocationyeah"})
      if (!s.contains(key)) s[key] = std::string(key) + "!";
    container.reset();
    configure(s);
    open();
  }
  void tick(double seconds) {
    loop_->advance(seconds);
    loop_->drain(5);
  }
  // "function(text)" of every answer since the last call.
  std::vector<std::string> answers() {
    std::vector<std::string> out;
    for (const auto& [function, text] : answerPairs()) out.push_back(function + "(" + text + ")");
    return out;
  }
  void writeSensor(const std::string& dev, const std::string& channel, const std::string& axes,
                   const std::string& scale) {
    std::filesystem::create_directories(sysfs.file(dev));
    const char* names[] = {"x", "y", "z"};
    std::istringstream raw(axes);
    for (const char* n : names) {
      std::string v;
      raw >> v;
      testsupport::writeText(sysfs.file(dev + "/" + channel + "_" + n + "_raw"), v + "\n");
    }
    testsupport::writeText(sysfs.file(dev + "/" + channel + "_scale"), scale + "\n");
  }

  testsupport::TempDir tmp, sysfs;
  std::shared_ptr<ScriptedSource> source;
  std::shared_ptr<plat::headless::ExternalUrlRecorder> urls;
  plat::headless::AlertRecorder alerts;
  int settingsOpened = 0;
};

TEST_F(MotionLocationRowsTest, MotionStreamsReadTheSensorsInTheirUnitsAndASecondStartTakesOver) {
  writeSensor("iio:device0", "in_anglvel", "100 -200 0", "0.001");  // rad/s
  writeSensor("iio:device1", "in_accel", "0 0 980665", "0.00001");  // m/s^2, reported in g

  post("StartGyro", {}, "first");
  EXPECT_TRUE(AccelerometerGyro::sharedGravity().manager().isGyroAvailable()) << sysfs.path();
  EXPECT_TRUE(AccelerometerGyro::sharedGravity().manager().isGyroActive());
  tick(0.105);
  EXPECT_EQ(answers(), std::vector<std::string>{"first({\"x\":\"0.100000\",\"y\":\"-0.200000\",\"z\":\"0.000000\"})"});
  EXPECT_FLOAT_EQ(AccelerometerGyro::sharedGravity().manager().gyroUpdateInterval(), 0.1f);

  post("StartGyro", {}, "second");
  tick(0.105);
  EXPECT_EQ(answers(), std::vector<std::string>{"second({\"x\":\"0.100000\",\"y\":\"-0.200000\",\"z\":\"0.000000\"})"});

  post("StartAccelerate", {}, "acc");
  post("StopGyro");
  tick(0.105);
  EXPECT_EQ(answers(), std::vector<std::string>{"acc({\"x\":\"0.000000\",\"y\":\"0.000000\",\"z\":\"1.000000\"})"});
  post("StopAccelerate");
  tick(0.5);
  EXPECT_TRUE(answers().empty());
}

TEST_F(MotionLocationRowsTest, NoSensorAndAVanishedSensorSendNothing) {
  post("StartGyro");
  post("StartAccelerate");
  tick(0.5);
  EXPECT_TRUE(answers().empty());
  EXPECT_FALSE(AccelerometerGyro::sharedGravity().manager().isGyroActive());

  writeSensor("iio:device0", "in_anglvel", "1 2 3", "1");
  post("StartGyro");
  tick(0.105);
  EXPECT_EQ(answers().size(), 1u);
  std::filesystem::remove(sysfs.file("iio:device0/in_anglvel_y_raw"));
  tick(0.5);  // the stream ends at the failed reading
  EXPECT_TRUE(answers().empty());
  EXPECT_FALSE(AccelerometerGyro::sharedGravity().manager().isGyroActive());
}

TEST_F(MotionLocationRowsTest, StepCountCountsFromTheLocalMidnightAndAnswersNullWithoutData) {
  auto pedometer = std::make_shared<CountingPedometer>();
  pedometer->steps = 4321;
  plat::Pedometer::setFactory([pedometer] { return pedometer; });
  post("GetStepCount");
  EXPECT_EQ(answers(), std::vector<std::string>{"cb(4321)"});
  EXPECT_EQ(pedometer->from, PWKWebView::returnToDay0Clock(pedometer->to));

  pedometer->steps.reset();
  post("GetStepCount");
  EXPECT_EQ(answers(), std::vector<std::string>{"cb((null))"});

  // The desktop's own counter has no data.
  plat::Pedometer::setFactory({});
  settings(Value::dictionary());
  post("GetStepCount");
  loop_->drain(5);
  EXPECT_EQ(answers(), std::vector<std::string>{"cb((null))"});
}

TEST(DayStart, IsTheCalendarsMidnightOnDaysTheClockChanges) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "America/New_York", 1);
  tzset();
  const auto utc = [](int y, int mo, int d, int h) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    return static_cast<std::int64_t>(timegm(&t));
  };
  struct Case {
    const char* day;
    std::int64_t now, midnight;
  } cases[] = {
      {"spring forward", utc(2026, 3, 8, 16), utc(2026, 3, 8, 5)},  // noon EDT; midnight was EST
      {"fall back", utc(2026, 11, 1, 17), utc(2026, 11, 1, 4)},     // noon EST; midnight was EDT
      {"ordinary", utc(2026, 7, 1, 16), utc(2026, 7, 1, 4)},
      {"just after midnight", utc(2026, 7, 1, 4) + 30, utc(2026, 7, 1, 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(PWKWebView::returnToDay0Clock(c.now), c.midnight) << c.day;
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(MotionLocationRowsTest, GetLocationKeepsReportingOnlyWithKeepAndDistance) {
  const std::string shanghai = "{\"Latitude\":\"31.200000\",\"Longitude\":\"121.500000\"}";
  struct Case {
    const char* provider;
    std::vector<std::pair<const char*, Value>> params;
    std::size_t expected;  // of four positions: here, 10 m on, 500 m on, 500 m back
  } cases[] = {
      {"0", {{"keep", true}}, 1},  // no distance: one position
      {"1", {{"keep", true}}, 1},
      {"2", {{"keep", true}}, 1},
      {"0", {{"keep", true}, {"distance", 0}}, 4},  // every update
      {"1", {{"keep", true}, {"distance", 0}}, 4},
      {"2", {{"keep", "1"}, {"distance", "0"}}, 4},
      {"2", {{"keep", true}, {"distance", 100}}, 3},  // the 10 m step is filtered
      {"0", {{"keep", false}, {"distance", 100}}, 1},
      {"3", {{"keep", true}, {"distance", 0}}, 0},  // no provider
  };
  for (const Case& c : cases) {
    Value s = Value::dictionary();
    s["loactionService_ios"] = c.provider;
    settings(s);
    source->running = false;
    Value m = Value::dictionary();
    m["methodName"] = "getLocation";
    m["callbackMethod"] = "loc";
    for (const auto& [k, v] : c.params) m[k] = v;
    headless(container->myWebView())
        .postScriptMessage(std::string(BridgeDispatch::kBridgeHandler), m, "https://site.example");
    loop_->drain(5);
    loop_->advance(getLocationModel::kStartDelay + 0.01);
    source->send(31.2, 121.5);
    source->send(31.20009, 121.5);
    source->send(31.2045, 121.5);
    source->send(31.2, 121.5);
    loop_->drain(5);
    std::vector<std::string> got = answers();
    EXPECT_EQ(got.size(), c.expected) << "provider " << c.provider << " case " << &c - cases;
    if (!got.empty()) {
      EXPECT_EQ(got[0], "loc(" + shanghai + ")");
    }
    post("stopLocation");
    EXPECT_FALSE(source->running && c.expected > 1) << "stopLocation stops provider " << c.provider;
  }
  EXPECT_TRUE(alerts.presented().empty());
}

TEST_F(MotionLocationRowsTest, LocationRefusalsShowEachProvidersAlertAndInventNothing) {
  // The system provider: services off.
  Value s = Value::dictionary();
  s["loactionService_ios"] = "2";
  settings(s);
  source->enabled = false;
  post("getLocation", {{"keep", true}});
  loop_->advance(0.1);
  ASSERT_EQ(alerts.presented().size(), 1u);
  EXPECT_EQ(alerts.presented()[0].title, "定位服务未开启");
  EXPECT_EQ(alerts.presented()[0].message, "请在手机设置中开启定位服务");
  EXPECT_EQ(alerts.presented()[0].actions, (std::vector<std::string>{"取消", "去开启"}));
  EXPECT_EQ(source->starts, 0);
  auto* alert = alerts.visibleAlert();
  ASSERT_NE(alert, nullptr);
  alert->runAction(1);
  loop_->advance(1);
  EXPECT_EQ(settingsOpened, 1);

  // Denied: the configured alert, closing button first.
  source->enabled = true;
  source->authorization_ = plat::LocationAuthorization::Denied;
  post("getLocation", {{"keep", true}});
  loop_->advance(0.1);
  ASSERT_EQ(alerts.presented().size(), 2u);
  EXPECT_EQ(alerts.presented()[1].title, "startlocationtext!");
  EXPECT_EQ(alerts.presented()[1].message, "startlocationmessage!");
  EXPECT_EQ(alerts.presented()[1].actions, (std::vector<std::string>{"startlocationnoo!", "startlocationyeah!"}));
  EXPECT_EQ(source->starts, 0);
  alerts.visibleAlert()->runAction(0);
  loop_->advance(1);

  // A refusal while locating: the system provider says so to the page.
  source->authorization_ = plat::LocationAuthorization::NotDetermined;
  post("getLocation", {{"keep", true}});
  loop_->advance(0.1);
  source->fail(plat::LocationError::Kind::Denied);
  loop_->drain(5);
  EXPECT_EQ(answers(), std::vector<std::string>{"cb(定位失败)"});

  // Tencent: the configured alert when refused, settings button first; Baidu: nothing.
  s["loactionService_ios"] = "0";
  settings(s);
  source->authorization_ = plat::LocationAuthorization::Denied;
  post("getLocation", {{"keep", true}});
  source->fail(plat::LocationError::Kind::Denied);
  loop_->advance(0.1);
  ASSERT_EQ(alerts.presented().size(), 3u);
  EXPECT_EQ(alerts.presented()[2].actions, (std::vector<std::string>{"startlocationyeah!", "startlocationnoo!"}));
  alerts.visibleAlert()->runAction(0);
  loop_->advance(1);
  EXPECT_EQ(settingsOpened, 2);

  s["loactionService_ios"] = "1";
  settings(s);
  post("getLocation", {{"keep", true}});
  source->fail(plat::LocationError::Kind::Denied);
  loop_->advance(0.1);
  EXPECT_EQ(alerts.presented().size(), 3u);
  EXPECT_TRUE(answers().empty());
}

TEST_F(MotionLocationRowsTest, MapRowsAnswerMapResultAndTestTheirSwitch) {
  urls->setHandledSchemes({"baidumap", "qqmap"});
  const auto result = [](const char* code, const char* type) {
    return std::string("cb({  \"code\": \"") + code + "\",  \"mapType\": \"" + type + "\"})";
  };
  post("checkMap", {{"mapType", "BDMap"}});
  post("checkMap", {{"mapType", "GDMap"}});
  post("checkMap", {{"mapType", "NoSuchMap"}});  // checks the desktop's map application
  post("checkMap");
  EXPECT_EQ(answers(), (std::vector<std::string>{result("1", "BDMap"), result("0", "GDMap"), result("0", "NoSuchMap"),
                                                 result("0", "")}));
  urls->setHandledSchemes({"baidumap", "https"});
  post("checkMap", {{"mapType", "AppleMap"}});
  EXPECT_EQ(answers(), std::vector<std::string>{result("1", "AppleMap")});

  post("openMap", {{"mapType", "BDMap"}});
  post("navMap", {{"mapType", "BDMap"},
                  {"startlat", "31.2"},
                  {"startlon", "121.5"},
                  {"endlat", "39.9"},
                  {"endlon", "116.4"},
                  {"startName", "家"},
                  {"endName", "A&B"}});
  post("navMap", {{"mapType", "TXMap"}, {"startlat", "1"}, {"startlon", "2"}, {"endlat", "3"}, {"endlon", "4"}});
  post("navMap", {{"mapType", "BDMap"}, {"startlat", "1"}, {"startlon", "2"}, {"endlat", "3"}, {"endlon", ""}});
  EXPECT_EQ(answers(), (std::vector<std::string>{result("1", "BDMap"), result("1", "BDMap"), result("0", "TXMap"),
                                                 result("0", "BDMap")}));
  ASSERT_EQ(urls->opened().size(), 3u);  // the empty "endlon" opened nothing
  EXPECT_EQ(urls->opened()[0], "baidumap://map/");
  EXPECT_EQ(urls->opened()[1],
            "baidumap://map/direction?origin=latlng:31.2,121.5%7Cname:%E5%AE%B6&destination=latlng:39.9,116.4"
            "%7Cname:A%26B&mode=driving&coord_type=gcj02");

  Value off = Value::dictionary();
  off["jsCallNativeNav"] = "0";
  settings(off);
  post("checkMap", {{"mapType", "BDMap"}});
  post("openMap", {{"mapType", "BDMap"}});
  EXPECT_TRUE(answers().empty());
  ASSERT_EQ(alerts.presented().size(), 2u);
  EXPECT_EQ(alerts.presented()[0].title, "提示");
  EXPECT_EQ(alerts.presented()[0].message, "没有开启地图功能");
}

TEST_F(MotionLocationRowsTest, ContactsAreAddedToTheVCardFileAndReadBack) {
  post("getAllContact");
  EXPECT_EQ(answers(), std::vector<std::string>{"cb([])"});

  Value contact = Value::dictionary();
  contact["firstName"] = "Ann;EMAIL:x@evil";
  contact["lastName"] = "Lee";
  Value tels = Value::array();
  tels.push_back("123");
  tels.push_back(Value::dictionary());  // not a text: skipped
  contact["telNums"] = tels;
  Value home = Value::array();
  home.push_back("a@home.example");
  contact["homeEmails"] = home;
  Value work = Value::array();
  work.push_back("a@work.example");
  contact["workEmails"] = work;
  contact["note"] = "END:VCARD";  // not a contact key
  post("addContact", {{"contact", contact}});
  Value onlyName = Value::dictionary();
  onlyName["firstName"] = "Bo";
  post("addContact", {{"contact", onlyName}});
  EXPECT_EQ(answers(), (std::vector<std::string>{"cb(1)", "cb(1)"}));

  post("getAllContact");
  std::vector<std::string> got = answers();
  ASSERT_EQ(got.size(), 1u);
  auto all = Value::fromJson(got[0].substr(3, got[0].size() - 4));
  ASSERT_TRUE(all && all->size() == 2) << got[0];
  EXPECT_EQ((*all).at(0)["firstName"].asString(), "Ann;EMAIL:x@evil");
  EXPECT_EQ((*all).at(0)["lastName"].asString(), "Lee");
  EXPECT_EQ((*all).at(0)["telNums"].size(), 1u);
  EXPECT_EQ((*all).at(0)["emails"].at(0).asString(), "a@home.example");
  EXPECT_EQ((*all).at(0)["emails"].at(1).asString(), "a@work.example");
  EXPECT_EQ((*all).at(1)["firstName"].asString(), "Bo");
  EXPECT_FALSE((*all).at(1).contains("lastName"));
  EXPECT_EQ((*all).at(1)["telNums"].size(), 0u);

  // Refused: no answer at all; the file is untouched.
  const auto before = plat::readFile(tmp.file("book.vcf"));
  AddressBookTool::shareAddressBookTool().setAuthorization(AddressBookTool::Authorization::Denied);
  post("addContact", {{"contact", onlyName}});
  post("getAllContact");
  EXPECT_TRUE(answers().empty());
  EXPECT_EQ(plat::readFile(tmp.file("book.vcf")), before);

  // Not yet decided: the user's answer decides.
  AddressBookTool::shareAddressBookTool().setAuthorization(AddressBookTool::Authorization::NotDetermined);
  AddressBookTool::shareAddressBookTool().setPromptAnswer(true);
  post("getAllContact");
  loop_->drain(5);
  EXPECT_EQ(answers().size(), 1u);
  AddressBookTool::shareAddressBookTool().setPromptAnswer(false);
  post("getAllContact");
  loop_->drain(5);
  EXPECT_TRUE(answers().empty());
}

TEST_F(MotionLocationRowsTest, AMessageWithoutAContactToSaveAnswersZeroAndSavesNothing) {
  Value blank = Value::dictionary();
  blank["firstName"] = "";
  blank["telNums"] = Value::Array{Value("")};
  blank["organization"] = "not a contact key";
  const std::vector<std::pair<const char*, std::optional<Value>>> cases{
      {"no contact", std::nullopt},
      {"a text", Value("Ann Lee")},
      {"a list", Value::Array{Value("Ann")}},
      {"an empty object", Value::dictionary()},
      {"nothing to save", blank},
  };
  for (const auto& [name, contact] : cases) {
    SCOPED_TRACE(name);
    if (contact)
      post("addContact", {{"contact", *contact}});
    else
      post("addContact");
    EXPECT_EQ(answers(), std::vector<std::string>{"cb(0)"});
    EXPECT_FALSE(plat::fileExists(tmp.file("book.vcf")));
  }
}

TEST_F(MotionLocationRowsTest, ThePickerAnswersTheLatestRequestWithThePickedContact) {
  testsupport::writeText(tmp.file("book.vcf"),
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Wang;Li;;;\r\nTEL:555\r\nTEL:\r\nEND:VCARD\r\n"
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zhao;Mei;;;\r\nEMAIL;TYPE=WORK:m@w.example\r\nEND:VCARD\r\n");
  std::vector<std::string> picked;
  AddressBookTool& tool = AddressBookTool::shareAddressBookTool();
  tool.getPhoneNumberOnViewController(root.get(), [&](const std::string& j) { picked.push_back("first " + j); });
  loop_->advance(1);
  auto* picker = dynamic_cast<plat::ContactPickerViewController*>(root->presentedViewController());
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->rows().size(), 2u);
  EXPECT_EQ(picker->rows()[0].name, "Wang Li");
  // A second request while the picker is up takes the answer.
  tool.getAllContacts([&](const std::string& j) { picked.push_back("all " + j); });
  picker->select(0);
  loop_->advance(1);
  ASSERT_EQ(picked.size(), 2u);
  auto contact = Value::fromJson(picked[1].substr(4));
  ASSERT_TRUE(contact) << picked[1];
  EXPECT_EQ((*contact)["telNums"].size(), 1u);  // the empty number is skipped
  EXPECT_EQ((*contact)["firstName"].asString(), "Li");
  EXPECT_EQ(root->presentedViewController(), nullptr);

  tool.getPhoneNumberOnViewController(root.get(), [&](const std::string& j) { picked.push_back(j); });
  loop_->advance(1);
  static_cast<plat::ContactPickerViewController*>(root->presentedViewController())->cancel();
  loop_->advance(1);
  EXPECT_EQ(picked.size(), 2u);
}

}  // namespace

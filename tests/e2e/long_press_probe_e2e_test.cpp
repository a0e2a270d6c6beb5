// The long press's probe in real WebKit: what lies under a point, a picture
// and the link around it, looked up one iframe deep.
#include <gtest/gtest.h>

#include "tests/e2e/GtkWebFixture.h"
#include "web/PWKWebView.h"

namespace e2e {
namespace {

// Absolute positions and a zero margin fix each element's box, so the points below can be worked
// out by hand. The styles also give the pictures their size, since no route serves the image
// files.
constexpr const char* kTop =
    "<!DOCTYPE html><body style='margin:0'>"
    "<iframe src='/frame' style='position:absolute;left:0;top:0;width:300px;height:200px;border:0'></iframe>"
    "<a href='/shop'><img src='/top.png' style='position:absolute;left:0;top:220px;width:100px;height:60px'></a>"
    "<img src='/plain.png' style='position:absolute;left:150px;top:220px;width:100px;height:60px'>"
    "<a href='/text' style='position:absolute;left:0;top:300px'><span>a linked text</span></a>"
    "<p style='position:absolute;left:0;top:340px;margin:0'>plain text</p></body>";
// The frame sits at the top page's origin, so its picture covers x 40 to 160 and y 40 to 120 in
// both documents' coordinates.
constexpr const char* kFrame =
    "<!DOCTYPE html><body style='margin:0'><a href='/framed-link'>"
    "<img src='/in-frame.png' style='position:absolute;left:40px;top:40px;width:120px;height:80px'></a></body>";

TEST_F(GtkWebTest, TheLongPressProbeFindsPictureAndLinkOneFrameDeep) {
  LocalServer site;
  site.server().Get("/", [](const httplib::Request&, httplib::Response& r) { r.set_content(kTop, "text/html"); });
  site.server().Get("/frame",
                    [](const httplib::Request&, httplib::Response& r) { r.set_content(kFrame, "text/html"); });
  site.start();
  auto web = makeWebView();
  ASSERT_TRUE(loadAndWait(*web, site.url("/")));
  // The probe needs the frame's content, so poll until its picture is in the DOM; contentDocument
  // is readable because both pages share an origin.
  ASSERT_TRUE(waitFor([&] {
    return evaluate(*web, "document.querySelector('iframe').contentDocument.querySelector('img') ? 1 : 0")
               .asInteger() == 1;
  }));
  struct Case {
    double x, y;
    std::string img, href;
  };
  // Expected addresses are absolute although the markup's are relative. For example, (50, 250)
  // lies in the linked picture's box, x 0 to 100 and y 220 to 280, so both values are set.
  const Case cases[] = {
      {80, 70, site.url("/in-frame.png"), site.url("/framed-link")},
      {10, 10, "", ""},  // inside the frame, on nothing
      {50, 250, site.url("/top.png"), site.url("/shop")},
      {200, 250, site.url("/plain.png"), ""},
      {20, 308, "", site.url("/text")},
      {20, 348, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    plat::Value r = evaluate(*web, PWKWebView::longPressProbeScript(c.x, c.y));
    // A point on nothing must still give a dictionary, whose two entries read as empty strings.
    ASSERT_TRUE(r.isDictionary());
    EXPECT_EQ(r["imgUrl"].asString(), c.img);
    EXPECT_EQ(r["hrefUrl"].asString(), c.href);
  }
}

}  // namespace
}  // namespace e2e

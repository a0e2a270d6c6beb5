// The desktop web view reports its page's content height: after a load, when
// the document grows or shrinks by script, when the view is resized, and anew
// for the next page.
#include <gtk/gtk.h>

#include "tests/e2e/GtkWebFixture.h"

using namespace plat;

namespace e2e {
namespace {

TEST_F(GtkWebTest, ReportsTheContentHeightOfThePageAsItLoadsGrowsAndReflows) {
  LocalServer site;
  // A 3000-point block, and a second one whose height is twice the view's width.
  site.server().Get("/tall", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "<!DOCTYPE html><style>html,body{margin:0}#a{height:3000px}"
        "#b{width:100%;aspect-ratio:1/2;display:none}</style><body><div id=a></div><div id=b></div></body>",
        "text/html");
  });
  site.server().Get("/short", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<!DOCTYPE html><style>html,body{margin:0}</style><body><div style='height:100px'></div></body>",
                    "text/html");
  });
  site.start();
  auto web = makeWebView();
  ASSERT_TRUE(loadAndWait(*web, site.url("/tall")));
  ASSERT_TRUE(waitFor([&] { return web->contentHeight() == 3000; }, 5)) << web->contentHeight();

  // The page grows by script: the new height arrives without any load.
  int finished = recorder_->finished;
  evaluate(*web, "document.body.appendChild(Object.assign(document.createElement('div'),{style:'height:1500px'}));0");
  EXPECT_TRUE(waitFor([&] { return web->contentHeight() == 4500; }, 5)) << web->contentHeight();
  // And shrinks again.
  evaluate(*web, "document.getElementById('a').style.height='1000px';0");
  EXPECT_TRUE(waitFor([&] { return web->contentHeight() == 2500; }, 5)) << web->contentHeight();
  EXPECT_EQ(recorder_->finished, finished);

  // A narrower view reflows the width-bound block: 1000 + 1500 + 2 x 400, then 2 x 300.
  evaluate(*web, "document.getElementById('b').style.display='block';0");
  EXPECT_TRUE(waitFor([&] { return web->contentHeight() == 3300; }, 5)) << web->contentHeight();
  gtk_widget_set_size_request(web->widget(), 300, 600);
  EXPECT_TRUE(waitFor([&] { return web->contentHeight() == 3100; }, 5)) << web->contentHeight();

  // The next page has its own height; one shorter than the view fills the view.
  ASSERT_TRUE(loadAndWait(*web, site.url("/short")));
  EXPECT_TRUE(waitFor([&] { return web->contentHeight() == 600; }, 5)) << web->contentHeight();
  // Back to the first page (its state as it was left).
  web->goBack();
  EXPECT_TRUE(waitFor([&] { return web->contentHeight() > 600; }, 5)) << web->contentHeight();
}

}  // namespace
}  // namespace e2e

/*
 * Tests the cross-promotion button: its place on the screen, the downloaded pictures it accepts,
 * and what a tap, hiding and destruction do. A local HTTP server sends canned answers; the
 * promotion manager downloads its picture while frames run, and the button appears once the
 * picture has been accepted. Helpers make real PNG and JPEG bytes, and two recording doubles keep
 * the links opened and the event names logged. The URL opener is attached to the world before the
 * manager exists and detached before the base teardown.
 */
#include "monetisation/promotion_manager.h"

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_scene.h"
#include "monetisation/analytics_manager.h"
#include "monetisation/torvane_bridge.h"
#include "monetisation/url_opener.h"
#include "sdk/remote_config/canned_http_server.h"
#include "support/temp_folder.h"

namespace {
using namespace std::chrono_literals;
using dm::CrossPromotionPosition;
using dm::PromotionManager;
using dm::test::CannedHttpServer;
using dm::test::HttpAnswer;

TEST(CrossPromotionCorner, TheButtonSitsTenPixelsFromTheCornersEdges) {
  const glm::vec2 screen(1080, 1920);
  const glm::vec2 size(200, 100);
  // Positions count from the top-left with y downwards. For the bottom right, x is 1080 - 200 - 10
  // = 870 and y is 1920 - 100 - 10 = 1810. A value outside the enum gives the origin, without the
  // margin.
  const std::pair<CrossPromotionPosition, glm::vec2> cases[] = {
      {CrossPromotionPosition::TopLeft, {10, 10}},      {CrossPromotionPosition::BottomLeft, {10, 1810}},
      {CrossPromotionPosition::TopRight, {870, 10}},    {CrossPromotionPosition::BottomRight, {870, 1810}},
      {static_cast<CrossPromotionPosition>(7), {0, 0}},
  };
  for (const auto& [corner, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(corner));
    EXPECT_EQ(dm::CrossPromotionCorner(corner, size, screen), expected);
  }
}

std::string Bytes(const std::vector<unsigned char>& data) {
  return {data.begin(), data.end()};
}

std::string PngBytes(int width, int height) {
  const dm::test::TempFolder folder;
  const auto file = folder / "picture.png";
  // WritePng needs a path, so the picture goes through a file. The check is an EXPECT because an
  // ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(engine::Image::Filled(width, height, {255, 120, 40, 255}).WritePng(file));
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string JpegBytes(int width, int height) {
  const engine::Image image = engine::Image::Filled(width, height, {40, 120, 255, 255});
  std::vector<unsigned char> out;
  // The encoder may hand over the data in several pieces, so the callback appends each one to the
  // vector passed as its context. The 4 is the number of channels in the source pixels and 90 the
  // JPEG quality.
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        auto& bytes = *static_cast<std::vector<unsigned char>*>(context);
        bytes.insert(bytes.end(), static_cast<unsigned char*>(data),
                     static_cast<unsigned char*>(data) + size);
      },
      &out, width, height, 4, image.pixels.data(), 90);
  return Bytes(out);
}

/// Keeps the links the button asks the platform to open.
class RecordingUrlOpener final : public dm::UrlOpener {
 public:
  std::vector<std::string> opened;
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

/// Keeps the names of the events it is given.
class EventNames final : public sdk::AnalyticsService {
 public:
  std::vector<std::string> names;
  // Answers within the call, so the analytics manager never has to wait for its service in these
  // tests.
  void CheckAndFixDependencies(std::function<void(int)> done) override { done(sdk::kDependencyAvailable); }
  void LogEvent(std::string_view name) override { names.emplace_back(name); }
  void LogEvent(std::string_view name, std::string_view, std::string_view) override {
    names.emplace_back(name);
  }
  // Like the other two overloads it drops the parameters, so the tests see which events were
  // logged and how often, but not what they carried.
  void LogEvent(std::string_view name, std::span<const sdk::Parameter>) override { names.emplace_back(name); }
  void SetUserProperty(std::string_view, std::string_view) override {}
  void LogAppOpen() override {}
};

class PromotionTest : public ui_test::UiScene {
 protected:
  void SetUp() override {
    input.SetScreenSize(screenSize);
    world->services().Attach<dm::UrlOpener>(opener);
    engine::GameObject& bridgeObject = world->CreateObject("TorvaneBridge");
    // Switched off until the service and the analytics reference are set, so neither component
    // starts half wired.
    bridgeObject.SetActive(false);
    auto& analytics = bridgeObject.AddComponent<dm::AnalyticsManager>();
    analytics.service = &events;
    bridgeObject.AddComponent<dm::TorvaneBridge>().analytics = analytics;
    bridgeObject.SetActive(true);
    promotion = &world->CreateObject("Promotion").AddComponent<PromotionManager>();
    RunFrames(1);
  }
  void TearDown() override {
    // Has to come before the base teardown, while the world that holds the registration is still
    // there.
    world->services().Detach<dm::UrlOpener>(opener);
    UiScene::TearDown();
  }

  // Sets the promotion up with a picture from `server` and runs frames until the download has ended.
  void SetUpFrom(const CannedHttpServer& server, glm::vec2 size = {200, 100},
                 CrossPromotionPosition corner = CrossPromotionPosition::BottomRight) {
    promotion->SetupCrossPromotion("https://example.org/other-game", server.Address(), size, corner);
    // Asked for before the picture has arrived; the request must be remembered, since nothing asks
    // again once the download ends.
    promotion->ShowPromotion();
    // Stops on success and on failure alike, so a refused picture does not use up the whole
    // waiting time.
    dm::test::PumpUntil([this] { RunFrames(1); },
                        [this] { return promotion->TextureLoaded.has_value() || Finished(); });
    RunFrames(2);
  }
  // The download is over when the routine no longer waits: a failed one has logged and let go.
  [[nodiscard]] bool Finished() const { return !promotion->IsDownloading(); }

  RecordingUrlOpener opener;
  EventNames events;
  PromotionManager* promotion = nullptr;
};

TEST_F(PromotionTest, AWholePictureMakesACornerButtonThatOpensTheLinkAndLogsTheClick) {
  // Both passes use the same manager, so the second setup must replace the first picture and
  // button. The JPEG's type carries a parameter after the semicolon, which must not get in the way
  // of recognising it.
  for (const auto& [type, body] : {std::pair<const char*, std::string>{"image/png", PngBytes(40, 20)},
                                   {"image/jpeg; charset=binary", JpegBytes(40, 20)}}) {
    SCOPED_TRACE(type);
    CannedHttpServer server(HttpAnswer("200 OK", body, type));
    SetUpFrom(server);
    ASSERT_TRUE(promotion->TextureLoaded.has_value());
    EXPECT_EQ(promotion->TextureLoaded->width, 40);
    EXPECT_EQ(promotion->TextureLoaded->height, 20);
    ASSERT_TRUE(promotion->IsButtonShown());
    const auto corners = promotion->ButtonObject()->GetComponent<engine::ui::Image>()->WorldCorners();
    EXPECT_EQ(glm::vec2(corners[0]), glm::vec2(870, 10)) << "lower-left, y up: (870, 1810) from the top";
    // 870 + 200 and 10 + 100: the button has the size asked for, not the 40 by 20 of the picture.
    EXPECT_EQ(glm::vec2(corners[2]), glm::vec2(1070, 110));
  }

  // Taps use the same upward y as the corners above, so this point lies inside the button, which
  // spans 870 to 1070 across and 10 to 110 up.
  Tap({900, 50});
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://example.org/other-game"});
  EXPECT_EQ(events.names, std::vector<std::string>{PromotionManager::kClickEvent});
  Tap({500, 960});  // away from the button
  EXPECT_EQ(opener.opened.size(), 1u);

  promotion->HidePromotion();
  RunFrames(2);
  EXPECT_FALSE(promotion->IsButtonShown());
  // The same spot as the tap that worked, so it is the hiding that stops the link from opening.
  Tap({900, 50});
  EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(PromotionTest, APictureThatIsNotWholeAndSafeGivesNoButton) {
  const std::string png = PngBytes(40, 20);
  // A PNG ends in a 12-byte closing chunk, so cutting 20 bytes removes that and the last 8 bytes
  // of the chunk before it.
  const std::string cut = png.substr(0, png.size() - 20);
  struct Case {
    const char* name;
    std::string answer;
    dm::PictureLimits limits;
  };
  const dm::PictureLimits normal;
  // The first cut case states its shortened length, so the transfer ends normally and the decoder
  // must notice; the second promises the full length and closes early. With a limit of 32 by 32,
  // the 40 by 20 picture is too large in width alone. The garbage case keeps the 8-byte signature
  // and the closing chunk around filler, so a right start and end are not enough.
  const Case cases[] = {
      {"web page", HttpAnswer("200 OK", png, "text/html"), normal},
      {"declared JPEG, holds PNG", HttpAnswer("200 OK", png, "image/jpeg"), normal},
      {"no content type",
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(png.size()) + "\r\nConnection: close\r\n\r\n" +
           png,
       normal},
      {"cut off, length told", HttpAnswer("200 OK", cut, "image/png"), normal},
      {"cut off, longer length promised",
       "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(png.size()) +
           "\r\nConnection: close\r\n\r\n" + cut,
       normal},
      {"more bytes than allowed", HttpAnswer("200 OK", png, "image/png"), {.maxBytes = 64}},
      {"more pixels than allowed", HttpAnswer("200 OK", png, "image/png"), {.maxPixels = {32, 32}}},
      {"not found", HttpAnswer("404 Not Found", png, "image/png"), normal},
      {"garbage with the right signature",
       HttpAnswer("200 OK", png.substr(0, 8) + std::string(100, 'x') + png.substr(png.size() - 12),
                  "image/png"),
       normal},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    CannedHttpServer server(item.answer);
    // Set before the setup call, since that is what starts the download the limits apply to.
    promotion->limits = item.limits;
    SetUpFrom(server);
    // Proves that the picture was really fetched and then refused, not simply never asked for.
    EXPECT_GE(server.Connections(), 1);
    EXPECT_FALSE(promotion->TextureLoaded.has_value());
    EXPECT_FALSE(promotion->IsButtonShown());
  }
  Tap({900, 1870});
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(PromotionTest, WithoutBothAddressesNothingIsDownloaded) {
  CannedHttpServer server(HttpAnswer("200 OK", PngBytes(4, 4), "image/png"));
  promotion->SetupCrossPromotion("https://example.org/other-game", "", {200, 100},
                                 CrossPromotionPosition::TopLeft);
  promotion->ShowPromotion();
  // The first setup lacked the picture's address and this one lacks the link. It comes after
  // ShowPromotion, so even a pending request to show must not start a download.
  promotion->SetupCrossPromotion("", server.Address(), {200, 100}, CrossPromotionPosition::TopLeft);
  RunFrames(30);
  EXPECT_EQ(server.Connections(), 0);
  EXPECT_FALSE(promotion->IsButtonShown());
  EXPECT_EQ(promotion->ButtonObject(), nullptr);
}

TEST_F(PromotionTest, AManagerDestroyedDuringTheDownloadTakesItsButtonAndTransferAlong) {
  {
    // The answer is held back for 3 s, far longer than two frames take, so the manager is
    // destroyed in the middle of the transfer.
    CannedHttpServer slow(HttpAnswer("200 OK", PngBytes(4, 4), "image/png"), 3000ms);
    promotion->SetupCrossPromotion("https://example.org/a", slow.Address(), {200, 100},
                                   CrossPromotionPosition::TopLeft);
    RunFrames(2);
    world->DestroyImmediate(promotion->gameObject());  // abandons the transfer without waiting for it
    RunFrames(2);
  }
  EXPECT_EQ(world->Find("CrossPromotion"), nullptr);

  CannedHttpServer server(HttpAnswer("200 OK", PngBytes(4, 4), "image/png"));
  // The old pointer went with the destroyed manager and must be replaced before SetUpFrom uses it.
  // This second round covers a manager destroyed after its button has appeared.
  promotion = &world->CreateObject("Promotion").AddComponent<PromotionManager>();
  SetUpFrom(server);
  ASSERT_TRUE(promotion->IsButtonShown());
  world->DestroyImmediate(promotion->gameObject());
  RunFrames(2);
  // The button is looked up in the world by name, so this shows that it went with its manager and
  // was not left behind.
  EXPECT_EQ(world->Find("CrossPromotion"), nullptr);
}

}  // namespace

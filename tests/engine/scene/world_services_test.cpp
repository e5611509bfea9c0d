/*
 * Checks how a world stores services by type and when it lets them go. The service types write a
 * line to a journal from their destructors, so the order and number of those lines show what was
 * destroyed and when. Owned services are handed over as unique pointers, while attached ones stay
 * with the caller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "engine/scene/world_services.h"

namespace {

using Journal = std::vector<std::string>;

// Two service types that write when they go, and one that is also a frame-loop system.
struct Audio {
  explicit Audio(Journal& j) : journal(j) {}
  ~Audio() { journal.push_back("audio"); }
  Journal& journal;
};
struct Drawing {
  explicit Drawing(Journal& j) : journal(j) {}
  ~Drawing() { journal.push_back("drawing"); }
  Journal& journal;
};
// Counts its BeginFrame calls, which shows whether the world drives it as part of the frame.
struct Ticker final : engine::WorldSystem {
  explicit Ticker(Journal& j) : journal(j) {}
  ~Ticker() override { journal.push_back("ticker"); }
  void BeginFrame() override { ++frames; }
  Journal& journal;
  int frames = 0;
};
// A scene object that still needs the audio service while it is destroyed.
struct Speaker final : engine::Component {
  // A pointer and not a reference, because the component is created without arguments and gets its
  // journal afterwards.
  Journal* journal = nullptr;
  void OnDestroy() override {
    journal->push_back(world().services().Find<Audio>() ? "speaker with audio" : "speaker without audio");
  }
};

TEST(WorldServices, FoundByTypeAndTornDownAfterTheObjectsInReverseOrder) {
  // Declared outside the block so that it outlives the world, whose teardown still writes to it.
  Journal journal;
  Ticker* ticker = nullptr;
  {
    engine::World world;
    Audio& audio = world.services().Add(std::make_unique<Audio>(journal));
    ticker = &world.AddService(std::make_unique<Ticker>(journal));
    Drawing& drawing = world.services().Add(std::make_unique<Drawing>(journal));
    EXPECT_EQ(world.services().Find<Audio>(), &audio);
    EXPECT_EQ(world.services().Find<Drawing>(), &drawing);
    EXPECT_EQ(world.services().Find<int>(), nullptr);
    world.CreateObject("speaker").AddComponent<Speaker>().journal = &journal;
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(ticker->frames, 1) << "a service that is a system joins the frame loop";
  }
  // The speaker goes first and still finds the audio service. The services were added as audio,
  // ticker, drawing and so leave as drawing, ticker, audio.
  EXPECT_EQ(journal, (Journal{"speaker with audio", "drawing", "ticker", "audio"}));
}

TEST(WorldServices, AttachedServicesAreForgottenNotDestroyed) {
  Journal journal;
  Audio borrowed(journal);
  {
    engine::World world;
    world.services().Attach(borrowed);
    EXPECT_EQ(world.services().Find<Audio>(), &borrowed);
    world.services().Detach(borrowed);
    EXPECT_EQ(world.services().Find<Audio>(), nullptr);
    // Attached again so that the world ends while it still holds the borrowed service.
    world.services().Attach(borrowed);
  }
  EXPECT_TRUE(journal.empty()) << "the caller still owns it";
}

TEST(WorldServices, RemoveDestroysAnOwnedServiceAndFreesItsType) {
  Journal journal;
  engine::WorldServices services;
  services.Add(std::make_unique<Audio>(journal));
  services.Remove<Audio>();
  EXPECT_EQ(journal, Journal{"audio"});
  EXPECT_EQ(services.Find<Audio>(), nullptr);
  // Adding the same type once more shows that its place is free after the removal.
  services.Add(std::make_unique<Audio>(journal));
  EXPECT_NE(services.Find<Audio>(), nullptr);
}

}  // namespace

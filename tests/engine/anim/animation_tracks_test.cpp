/*
 * Drives AnimationTracks by hand with Advance and checks which entry is current, which is being
 * mixed out and when a queued one takes over. Set replaces what a track plays and Add queues
 * behind it; both return the entry, or null for an undefined name. Times are chosen to fall just
 * before and just after each change.
 */
#include "engine/anim/animation_tracks.h"

#include <gtest/gtest.h>

namespace engine::anim {
namespace {

// Names and lengths in seconds; the expected switch times in the tests follow from these.
AnimationTracks DoorTracks() {
  AnimationTracks tracks;
  tracks.Define("Close_Idle", 1.0f);
  tracks.Define("Open", 0.5f);
  tracks.Define("Open_Idle", 2.0f);
  return tracks;
}

TEST(AnimationTracks, AQueuedEntryFollowsAOnceEntryWhenItEnds) {
  AnimationTracks tracks = DoorTracks();
  ASSERT_NE(tracks.Set(0, "Open", false), nullptr);
  ASSERT_NE(tracks.Add(0, "Open_Idle", true, 0.0f), nullptr);
  tracks.Advance(0.4f);
  EXPECT_EQ(tracks.Current(0), "Open");
  tracks.Advance(0.2f);
  EXPECT_EQ(tracks.Current(0), "Open_Idle");
  // Open ends at 0.5 and 0.6 s have passed, so the surplus 0.1 carries over into the new entry.
  EXPECT_NEAR(tracks.CurrentTime(0), 0.1f, 1e-5f);
}

TEST(AnimationTracks, AQueuedEntryAfterALoopWaitsForTheLoopToFinishAndItsDelay) {
  AnimationTracks tracks = DoorTracks();
  tracks.Set(0, "Close_Idle", true);
  tracks.Advance(1.3f);  // into the second loop
  tracks.Add(0, "Open", false, 0.25f);
  tracks.Advance(0.9f);  // 2.2 s: the loop ended at 2.0, the delay runs to 2.25
  EXPECT_EQ(tracks.Current(0), "Close_Idle");
  tracks.Advance(0.1f);
  EXPECT_EQ(tracks.Current(0), "Open");
}

TEST(AnimationTracks, SettingReplacesTheQueueAndKeepsTheOldEntryOnlyForItsMix) {
  AnimationTracks tracks = DoorTracks();
  tracks.Set(0, "Close_Idle", true);
  tracks.Add(0, "Open", false, 0.0f);
  TrackEntry* entry = tracks.Set(0, "Open_Idle", true);
  ASSERT_NE(entry, nullptr);
  // Set after the call through the returned entry, before time advances; the 3 s step below then
  // far outlasts the mix.
  entry->mixDuration = 0.25f;
  EXPECT_EQ(tracks.Previous(0), "Close_Idle");
  tracks.Advance(3.0f);
  EXPECT_EQ(tracks.Current(0), "Open_Idle");  // the dropped queue never starts
  EXPECT_EQ(tracks.Previous(0), "");
}

TEST(AnimationTracks, UnknownNamesAndTracksLeaveThePoseAlone) {
  AnimationTracks tracks = DoorTracks();
  tracks.Set(0, "Open_Idle", true);
  // A refused request must not clear or restart the entry that is playing.
  EXPECT_EQ(tracks.Set(0, "Dance", true), nullptr);
  EXPECT_EQ(tracks.Add(0, "Dance", false, 0.0f), nullptr);
  EXPECT_EQ(tracks.Current(0), "Open_Idle");
  EXPECT_EQ(tracks.Current(3), "");
  EXPECT_EQ(tracks.CurrentTime(-1), 0.0f);
}

}  // namespace
}  // namespace engine::anim

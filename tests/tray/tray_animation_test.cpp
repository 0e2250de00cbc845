// The icon list animated by the frame timer, and the icon from before it coming back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tray_fixture.h"

using namespace tray_test;

namespace {

// Runs the tray's animation on real timer messages and checks which icons it shows and which one
// it leaves behind. Frames pumps messages and samples GetIcon, so a test sees the sequence of
// changes rather than single ticks. The fixture's starting icon differs from both frames, which
// makes a wrong restore visible.
class TrayAnimation : public CreatedTray {
 protected:
  // Pumps and records every icon change until `count` changes were seen or the animation ended.
  std::vector<HICON> Frames(size_t count) {
    std::vector<HICON> frames;
    HICON last = m_tray.GetIcon();
    PumpUntil(
        std::to_string(count) + " icon changes, or the animation's end",
        [&] {
          if (m_tray.GetIcon() != last) {
            last = m_tray.GetIcon();
            frames.push_back(last);
          }
          // The change is recorded before this check, so an icon restored as the animation ends is
          // still in the list.
          return frames.size() >= count || !m_tray.IsAnimating();
        },
        10000);
    return frames;
  }
};

TEST_F(TrayAnimation, FramesAlternateFromTheSecondAndTheIconFromBeforeReturns) {
  ASSERT_TRUE(m_tray.SetIconList(m_rest, m_busy));
  ASSERT_TRUE(m_tray.Animate(20, -1));
  EXPECT_TRUE(m_tray.IsAnimating());

  const std::vector<HICON> frames = Frames(6);
  const std::vector<HICON> expected = {m_busy, m_rest, m_busy, m_rest, m_busy, m_rest};
  EXPECT_EQ(expected, frames);
  EXPECT_TRUE(ShellHasIcon(m_main.Hwnd(), kTrayId));

  EXPECT_TRUE(m_tray.StopAnimation());
  EXPECT_FALSE(m_tray.IsAnimating());
  EXPECT_EQ(m_before, m_tray.GetIcon());
  // Several 20 ms periods pass here; a timer that survived StopAnimation would change the icon
  // again.
  PumpFor(150);
  EXPECT_EQ(m_before, m_tray.GetIcon());
}

TEST_F(TrayAnimation, ALimitedAnimationStopsByItself) {
  ASSERT_TRUE(m_tray.SetIconList(m_rest, m_busy));
  ASSERT_TRUE(m_tray.Animate(20, 1));
  // 1000 changes are not expected: the wait is meant to end because IsAnimating turns false.
  const std::vector<HICON> frames = Frames(1000);
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(m_busy, frames[0]);
  EXPECT_FALSE(m_tray.IsAnimating());
  EXPECT_EQ(m_before, frames.back());
  EXPECT_EQ(m_before, m_tray.GetIcon());
}

TEST_F(TrayAnimation, StartingAgainKeepsTheIconFromBeforeTheFirstStart) {
  ASSERT_TRUE(m_tray.SetIconList(m_rest, m_busy));
  ASSERT_TRUE(m_tray.Animate(20, -1));
  // The busy frame is showing when Animate runs again, so saving the current icon a second time
  // would restore m_busy.
  ASSERT_EQ(std::vector<HICON>{m_busy}, Frames(1));
  ASSERT_TRUE(m_tray.Animate(20, -1));
  EXPECT_TRUE(m_tray.StopAnimation());
  EXPECT_EQ(m_before, m_tray.GetIcon());
}

TEST_F(TrayAnimation, WithoutFramesNothingHappens) {
  EXPECT_FALSE(m_tray.Animate(20, -1));
  EXPECT_FALSE(m_tray.IsAnimating());
  PumpFor(100);
  EXPECT_EQ(m_before, m_tray.GetIcon());
  // Stopping what never started is no failure and changes nothing.
  EXPECT_TRUE(m_tray.StopAnimation());
  EXPECT_EQ(m_before, m_tray.GetIcon());
}

}  // namespace

// Waiting on the UI thread while other threads send it messages.
#include <gtest/gtest.h>

#include <vector>

#include "engine/message_pump.h"
#include "classlib/scoped_handle.h"

namespace {

TEST(MessagePump, HandlesBeyondTheFirstGroupAreLookedAtToo) {
  std::vector<CHandle> owners;
  std::vector<HANDLE> events;
  for (int i = 0; i < 70; ++i) {
    owners.emplace_back(CreateEventA(nullptr, TRUE, TRUE, nullptr));
    events.push_back(owners.back().Get());
  }
  EXPECT_TRUE(WaitHandlingSentMessages(events, 0).empty());
  ResetEvent(events[66]);
  EXPECT_EQ((std::vector<HANDLE>{events[66]}), WaitHandlingSentMessages(events, 0));
}

}  // namespace

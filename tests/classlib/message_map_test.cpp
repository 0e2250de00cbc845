// Message maps: which entry serves which message, derived tables before their bases.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "classlib/cmd_target.h"

namespace {

// Has an entry in both tables, so it shows which one wins; the message below has an entry in the
// base table alone.
constexpr UINT kMsgBoth = WM_APP + 1;
constexpr UINT kMsgBaseOnly = WM_APP + 2;

class BaseTarget : public CCmdTarget {
 public:
  const MessageMap* GetMessageMap() const override;
  // Handlers of both classes append here, so the tests see which ran, in what order and how often.
  std::vector<std::string> calls;

 protected:
  LRESULT OnBoth(WPARAM, LPARAM) { calls.push_back("base:both"); return 1; }
  // Doubling wParam shows that the argument arrives and the result returns: 21 gives 42.
  LRESULT OnBaseOnly(WPARAM w, LPARAM) { calls.push_back("base:only"); return static_cast<LRESULT>(w) * 2; }
  void OnCommand10() { calls.push_back("base:10"); }
  void OnRange(UINT id) { calls.push_back("base:range " + std::to_string(id)); }
};

// The map links to CCmdTarget's, which is where a search goes on when no entry here fits. Map and
// entries are static because a pointer to the map is returned.
const MessageMap* BaseTarget::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      MapMessage<kMsgBoth, &BaseTarget::OnBoth>(),
      MapMessage<kMsgBaseOnly, &BaseTarget::OnBaseOnly>(),
      MapCommand<10, &BaseTarget::OnCommand10>(),
      MapCommandRange<0x8000, 0xEFFF, &BaseTarget::OnRange>(),
  };
  static const MessageMap map(CCmdTarget::GetMessageMap(), entries);
  return &map;
}

class DerivedTarget : public BaseTarget {
 public:
  const MessageMap* GetMessageMap() const override;
  // What OnTips answers: true claims the notification, false passes it on.
  bool claimTips = true;

 protected:
  // The base function is not virtual. This one is reached for a derived object because its table
  // is searched first.
  LRESULT OnBoth(WPARAM, LPARAM) { calls.push_back("derived:both"); return 2; }
  void OnCommand32772() { calls.push_back("derived:32772"); }
  void OnEditChange() { calls.push_back("derived:change"); }
  // Returns nothing, so a notification that matches counts as served; the result goes out through
  // the pointer.
  void OnNotifyClick(NMHDR* hdr, LRESULT* result) {
    calls.push_back("derived:click " + std::to_string(hdr->idFrom));
    *result = 5;
  }
  // The call is recorded and the result written even when the handler declines, so the log shows
  // that it was tried.
  bool OnTips(UINT id, NMHDR*, LRESULT* result) {
    calls.push_back("derived:tip " + std::to_string(id));
    *result = 9;
    return claimTips;
  }
  bool OnTipsFallback(UINT id, NMHDR*, LRESULT*) {
    calls.push_back("derived:tip fallback " + std::to_string(id));
    return true;
  }
};

const MessageMap* DerivedTarget::GetMessageMap() const {
  // The order matters for the last two entries, which have the same code and range: OnTips is
  // asked first, OnTipsFallback when it declines. Command 32772 also lies in the base's range of
  // 0x8000 to 0xEFFF, so it is the search order that decides who serves it.
  static const MessageMapEntry entries[] = {
      MapMessage<kMsgBoth, &DerivedTarget::OnBoth>(),
      MapCommand<32772, &DerivedTarget::OnCommand32772>(),
      MapControl<1009, EN_CHANGE, &DerivedTarget::OnEditChange>(),
      MapNotify<1000, NM_CLICK, &DerivedTarget::OnNotifyClick>(),
      MapNotifyRange<TTN_NEEDTEXTA, 0, 0xFFFF, &DerivedTarget::OnTips>(),
      MapNotifyRange<TTN_NEEDTEXTA, 0, 0xFFFF, &DerivedTarget::OnTipsFallback>(),
  };
  static const MessageMap map(BaseTarget::GetMessageMap(), entries);
  return &map;
}

// A stand-in for a control's window handle; dispatch never dereferences it.
const LPARAM kControl = 0x1234;

// Packs a command as Windows does: id in the low word, code in the high word, control handle in
// lParam. A control of 0 means a menu or an accelerator. The result starts at -1.
MessageContext Command(UINT id, UINT code = 0, LPARAM control = 0) {
  return {WM_COMMAND, MAKEWPARAM(id, code), control, -1};
}

}  // namespace

// BN_CLICKED is 0, the same code a menu command has, and an accelerator sends 1 with no control;
// all three reach the command entry. Another code from a real control is a notification and needs
// an entry of its own, even if the id lies in the base's range. The range includes both ends, so
// 0x7FFF and 0xF000 just miss it.
TEST(MessageMap, CommandsFindTheirEntryDerivedBeforeBase) {
  struct Case {
    const char* name;
    MessageContext msg;
    bool served;
    const char* call;
  } cases[] = {
      {"menu command of the derived table", Command(32772), true, "derived:32772"},
      {"button click of the same number", Command(32772, BN_CLICKED, kControl), true, "derived:32772"},
      {"accelerator of the same number", Command(32772, 1, 0), true, "derived:32772"},
      {"other control code is no click", Command(32772, BN_DOUBLECLICKED, kControl), false, ""},
      {"base table's command", Command(10), true, "base:10"},
      {"base range, first id", Command(0x8000), true, "base:range 32768"},
      {"base range, last id", Command(0xEFFF), true, "base:range 61439"},
      {"just past the range", Command(0xF000), false, ""},
      {"just before the range", Command(0x7FFF), false, ""},
      {"control notification by id and code", Command(1009, EN_CHANGE, kControl), true, "derived:change"},
      {"same code from another control", Command(1008, EN_CHANGE, kControl), false, ""},
      {"same id with another code", Command(1009, EN_SETFOCUS, kControl), false, ""},
      {"control entry needs a control", Command(1009, EN_CHANGE, 0), false, ""},
  };
  for (const Case& c : cases) {
    // A new target for each case keeps calls from one case out of the next.
    DerivedTarget target;
    // Dispatch may write the result into the message, so it is given a copy of the constant case.
    MessageContext msg = c.msg;
    EXPECT_EQ(c.served, target.DispatchMessageMap(msg)) << c.name;
    if (c.served) {
      // Exactly one call: for 32772 the base's range entry must not run after the derived one.
      ASSERT_EQ(1u, target.calls.size()) << c.name;
      EXPECT_EQ(c.call, target.calls[0]) << c.name;
    } else {
      EXPECT_TRUE(target.calls.empty()) << c.name;
    }
  }
}

TEST(MessageMap, MessagesGoToTheMostDerivedEntryAndCarryTheirResult) {
  DerivedTarget derived;
  MessageContext both{kMsgBoth, 0, 0, 0};
  EXPECT_TRUE(derived.DispatchMessageMap(both));
  EXPECT_EQ(2, both.result);
  MessageContext baseOnly{kMsgBaseOnly, 21, 0, 0};
  EXPECT_TRUE(derived.DispatchMessageMap(baseOnly));
  EXPECT_EQ(42, baseOnly.result);
  EXPECT_EQ((std::vector<std::string>{"derived:both", "base:only"}), derived.calls);

  // The same message sent to a plain BaseTarget gives 1, so the derived table affects derived
  // objects alone.
  BaseTarget base;
  MessageContext again{kMsgBoth, 0, 0, 0};
  EXPECT_TRUE(base.DispatchMessageMap(again));
  EXPECT_EQ(1, again.result);
  MessageContext unknown{WM_APP + 3, 0, 0, 0};
  EXPECT_FALSE(base.DispatchMessageMap(unknown));
}

TEST(MessageMap, NotificationsMatchIdAndCodeAndRangesMayDecline) {
  DerivedTarget target;
  // The id is given both in the header and in wParam, as WM_NOTIFY carries it. The next two
  // messages change just the id or just the code, and neither is served.
  NMHDR click = {reinterpret_cast<HWND>(kControl), 1000, NM_CLICK};
  MessageContext msg{WM_NOTIFY, 1000, reinterpret_cast<LPARAM>(&click), 0};
  EXPECT_TRUE(target.DispatchMessageMap(msg));
  EXPECT_EQ(5, msg.result);

  NMHDR otherId = {reinterpret_cast<HWND>(kControl), 1001, NM_CLICK};
  MessageContext other{WM_NOTIFY, 1001, reinterpret_cast<LPARAM>(&otherId), 0};
  EXPECT_FALSE(target.DispatchMessageMap(other));

  NMHDR otherCode = {reinterpret_cast<HWND>(kControl), 1000, NM_DBLCLK};
  MessageContext code{WM_NOTIFY, 1000, reinterpret_cast<LPARAM>(&otherCode), 0};
  EXPECT_FALSE(target.DispatchMessageMap(code));

  // A range handler that declines lets the next entry serve the message.
  NMTTDISPINFOA tip = {};
  // Id 77 lies within the range of both tip entries, 0 to 0xFFFF.
  tip.hdr = {nullptr, 77, TTN_NEEDTEXTA};
  MessageContext first{WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&tip), 0};
  EXPECT_TRUE(target.DispatchMessageMap(first));
  EXPECT_EQ(9, first.result);
  target.claimTips = false;
  MessageContext second{WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&tip), 0};
  EXPECT_TRUE(target.DispatchMessageMap(second));
  // The first tip stops at OnTips. The second is declined there and goes on to the fallback, so
  // "derived:tip 77" appears twice and the fallback once.
  EXPECT_EQ((std::vector<std::string>{"derived:click 1000", "derived:tip 77", "derived:tip 77", "derived:tip fallback 77"}),
            target.calls);
}

// Asking whether a command has a handler must have no effect, which the empty log proves. The
// search covers the derived table, the base's single command and its range, where 0x9000 is 36864.
// OnCmdMsg then runs the handler for real.
TEST(MessageMap, CommandHandlersAreFoundWithoutRunningThem) {
  DerivedTarget target;
  EXPECT_TRUE(target.HasCommandHandler(32772));
  EXPECT_TRUE(target.HasCommandHandler(10));
  EXPECT_TRUE(target.HasCommandHandler(0x9000));  // in the base's range
  EXPECT_FALSE(target.HasCommandHandler(1009));   // a control notification is no command
  EXPECT_FALSE(target.HasCommandHandler(11));
  EXPECT_TRUE(target.calls.empty());
  EXPECT_TRUE(target.OnCmdMsg(32772));
  EXPECT_EQ((std::vector<std::string>{"derived:32772"}), target.calls);
}

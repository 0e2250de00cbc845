// Message maps: static tables that bind messages, commands and notifications to member handlers.
#pragma once

#include <windows.h>

#include <cstddef>

class CCmdTarget;

// The message being dispatched; a handler's result goes into result.
struct MessageContext {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result;
};

enum class MapKind {
  Message,       // any message by number:          LRESULT OnX(WPARAM, LPARAM)
  Command,       // WM_COMMAND from a menu, an accelerator or a button click, by id: void OnX()
  CommandRange,  // the same for a range of ids:   void OnX(UINT id)
  Control,       // WM_COMMAND notification of a control, by id and code: void OnX()
  Notify,        // WM_NOTIFY by id and code:       void OnX(NMHDR*, LRESULT* result)
  NotifyRange,   // WM_NOTIFY by code, ids in a range: bool OnX(UINT id, NMHDR*, LRESULT* result),
                 // false lets the search go on
};

struct MessageMapEntry;
using MessageThunk = bool (*)(CCmdTarget& target, const MessageMapEntry& entry, MessageContext& msg);

struct MessageMapEntry {
  MapKind kind;
  UINT code;   // message number (Message), notification code (Control, Notify, NotifyRange)
  UINT first;  // id, or first id of a range
  UINT last;   // last id of a range
  MessageThunk thunk;
};

// One class's table and the table of its base class, searched after it.
struct MessageMap {
  template <size_t N>
  MessageMap(const MessageMap* baseMap, const MessageMapEntry (&table)[N]) : base(baseMap), entries(table), count(N) {}
  explicit MessageMap(const MessageMap* baseMap) : base(baseMap), entries(nullptr), count(0) {}

  const MessageMap* base;
  const MessageMapEntry* entries;
  size_t count;
};

namespace message_map_detail {

template <class T>
struct MemberOf;
template <class C, class F>
struct MemberOf<F C::*> {
  using Class = C;
};

template <auto Handler>
using ClassOf = typename MemberOf<decltype(Handler)>::Class;

template <auto Handler>
bool CallMessage(CCmdTarget& target, const MessageMapEntry&, MessageContext& msg) {
  msg.result = (static_cast<ClassOf<Handler>&>(target).*Handler)(msg.wParam, msg.lParam);
  return true;
}

template <auto Handler>
bool CallCommand(CCmdTarget& target, const MessageMapEntry&, MessageContext& msg) {
  (static_cast<ClassOf<Handler>&>(target).*Handler)();
  msg.result = 0;
  return true;
}

template <auto Handler>
bool CallCommandRange(CCmdTarget& target, const MessageMapEntry&, MessageContext& msg) {
  (static_cast<ClassOf<Handler>&>(target).*Handler)(LOWORD(msg.wParam));
  msg.result = 0;
  return true;
}

UINT NotifyId(const MessageContext& msg);

template <auto Handler>
bool CallNotify(CCmdTarget& target, const MessageMapEntry&, MessageContext& msg) {
  msg.result = 0;
  (static_cast<ClassOf<Handler>&>(target).*Handler)(reinterpret_cast<NMHDR*>(msg.lParam), &msg.result);
  return true;
}

template <auto Handler>
bool CallNotifyRange(CCmdTarget& target, const MessageMapEntry&, MessageContext& msg) {
  msg.result = 0;
  return (static_cast<ClassOf<Handler>&>(target).*Handler)(NotifyId(msg), reinterpret_cast<NMHDR*>(msg.lParam),
                                                           &msg.result);
}

}  // namespace message_map_detail

// Entries, one per line of a class's table:
//   static const MessageMapEntry entries[] = {
//       MapMessage<WM_TIMER, &CTest::OnTimer>(),
//       MapCommand<IDC_ADD, &CTest::OnAdd>(),
//       MapCommandRange<0x8000, 0xEFFF, &CTest::OnAnyCommand>(),
//       MapControl<IDC_BALLOON, BN_CLICKED, &CTest::OnSettingChanged>(),
//       MapNotify<IDC_PORT_LIST, NM_DBLCLK, &CTest::OnDoubleClick>(),
//       MapNotifyRange<TTN_NEEDTEXTA, 0, 0xFFFF, &CTest::OnToolTipText>(),
//   };
template <UINT Message, auto Handler>
constexpr MessageMapEntry MapMessage() {
  return {MapKind::Message, Message, 0, 0, &message_map_detail::CallMessage<Handler>};
}

template <UINT Id, auto Handler>
constexpr MessageMapEntry MapCommand() {
  return {MapKind::Command, 0, Id, Id, &message_map_detail::CallCommand<Handler>};
}

template <UINT First, UINT Last, auto Handler>
constexpr MessageMapEntry MapCommandRange() {
  static_assert(First <= Last, "a range runs from its first id to its last");
  return {MapKind::CommandRange, 0, First, Last, &message_map_detail::CallCommandRange<Handler>};
}

template <UINT Id, UINT Code, auto Handler>
constexpr MessageMapEntry MapControl() {
  return {MapKind::Control, Code, Id, Id, &message_map_detail::CallCommand<Handler>};
}

template <UINT Id, UINT Code, auto Handler>
constexpr MessageMapEntry MapNotify() {
  return {MapKind::Notify, Code, Id, Id, &message_map_detail::CallNotify<Handler>};
}

template <UINT Code, UINT First, UINT Last, auto Handler>
constexpr MessageMapEntry MapNotifyRange() {
  static_assert(First <= Last, "a range runs from its first id to its last");
  return {MapKind::NotifyRange, Code, First, Last, &message_map_detail::CallNotifyRange<Handler>};
}

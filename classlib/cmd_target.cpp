// CCmdTarget: walking a message map chain and matching entries against one message.
#include "classlib/cmd_target.h"

#include "classlib/tooltips.h"

namespace message_map_detail {

// A tooltip whose tool is a window names the window; tables speak of its control number.
UINT NotifyId(const MessageContext& msg) { return ToolTipControlId(reinterpret_cast<const NMHDR*>(msg.lParam)); }

}  // namespace message_map_detail

namespace {

// An entry must agree in kind as well as in number. Bounds are inclusive at both ends, and a kind
// the switch does not know matches nothing.
bool Matches(const MessageMapEntry& entry, const MessageContext& msg) {
  switch (entry.kind) {
    case MapKind::Message:
      return entry.code == msg.message;
    case MapKind::Command:
    case MapKind::CommandRange:
    case MapKind::Control: {
      if (msg.message != WM_COMMAND) return false;
      const UINT id = LOWORD(msg.wParam);
      // Menus and accelerators have no control: their commands count as clicks.
      const UINT code = msg.lParam ? HIWORD(msg.wParam) : 0;
      if (id < entry.first || id > entry.last) return false;
      // A notification such as CBN_SELCHANGE needs a real control behind it, so a menu command
      // can't reach this entry.
      if (entry.kind == MapKind::Control) return msg.lParam != 0 && code == entry.code;
      // Command entries take code 0: menu items, button clicks (BN_CLICKED is 0) and accelerators,
      // whose high word of 1 was replaced by 0 above. EN_CHANGE from an edit control with the same
      // id is turned away.
      return code == 0;
    }
    case MapKind::Notify:
    case MapKind::NotifyRange: {
      if (msg.message != WM_NOTIFY || !msg.lParam) return false;
      if (reinterpret_cast<const NMHDR*>(msg.lParam)->code != entry.code) return false;
      const UINT id = message_map_detail::NotifyId(msg);
      return id >= entry.first && id <= entry.last;
    }
  }
  return false;
}

}  // namespace

const MessageMap* CCmdTarget::GetMessageMap() const {
  static const MessageMap map(nullptr);
  return &map;
}

bool CCmdTarget::DispatchMessageMap(MessageContext& msg) {
  for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
    for (size_t i = 0; i < map->count; ++i) {
      const MessageMapEntry& entry = map->entries[i];
      // Derived tables come first, so their entries take precedence. A thunk that answers false
      // does not end the search: later entries and the base tables still get their turn.
      if (Matches(entry, msg) && entry.thunk(*this, entry, msg)) return true;
    }
  }
  return false;
}

bool CCmdTarget::OnCmdMsg(UINT id) {
  // With lParam 0 the message looks like a menu choice, so Control entries can't match. MAKEWPARAM
  // keeps only the low 16 bits of id.
  MessageContext msg{WM_COMMAND, MAKEWPARAM(id, 0), 0, 0};
  return DispatchMessageMap(msg);
}

bool CCmdTarget::HasCommandHandler(UINT id) const {
  const MessageContext msg{WM_COMMAND, MAKEWPARAM(id, 0), 0, 0};
  for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
    for (size_t i = 0; i < map->count; ++i) {
      const MessageMapEntry& entry = map->entries[i];
      // The kind is tested first because a plain Message entry for WM_COMMAND would match whatever
      // the id. Nothing is run here.
      if ((entry.kind == MapKind::Command || entry.kind == MapKind::CommandRange) && Matches(entry, msg)) return true;
    }
  }
  return false;
}

// Tooltips of a window's controls: one tool per control that has a text, texts asked from the owner.
#include "classlib/tooltips.h"

#include <windowsx.h>

#include <cstring>

#include "classlib/win_app.h"

namespace {

// Gives a window's child controls tooltips whose texts are fetched on demand.
// CreateControlToolTips registers each child with a callback in place of a text, so the owner is
// asked by notification when a tip is needed. The owner finds the control with ToolTipControlId
// and answers through SetToolTipText, which handles the ANSI and the wide request.
bool IsDialogWindow(HWND hwnd) {
  char className[16] = {};
  GetClassNameA(hwnd, className, sizeof(className));
  return std::strcmp(className, "#32770") == 0;
}

// The byte length of at most maxChars characters of text, never splitting a double-byte character.
size_t CutLength(const char* text, size_t maxBytes) {
  const char* end = text;
  while (*end) {
    const char* next = CharNextA(end);
    // With a limit of 79, a double-byte character starting at offset 78 would end at 80, so the
    // result is 78.
    if (static_cast<size_t>(next - text) > maxBytes) break;
    end = next;
  }
  return static_cast<size_t>(end - text);
}

bool HasText(HWND control, UINT stringOffset) {
  const int id = GetDlgCtrlID(control);
  char text[2];
  return id > 0 && LoadStringA(AfxGetResourceHandle(), static_cast<UINT>(id) + stringOffset, text, sizeof(text)) > 0;
}

}  // namespace

HWND CreateControlToolTips(HWND owner, const ToolTipTools& tools) {
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!tip) return nullptr;
  for (HWND child = GetWindow(owner, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsDialogWindow(child) || !HasText(child, tools.stringOffset)) continue;
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.uFlags = TTF_IDISHWND | (child == tools.relayedByOwner ? 0 : TTF_SUBCLASS);
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(child);
    tool.hinst = nullptr;
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
  return tip;
}

void RelayToolTipEvent(HWND tip, HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!tip) return;
  MSG msg = {};
  msg.hwnd = control;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = GetMessageTime();
  const DWORD pos = GetMessagePos();
  msg.pt = {GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
  SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

UINT ToolTipControlId(const NMHDR* hdr) {
  UINT flags = 0;
  // The wide record has a larger text buffer before uFlags, so each code needs its own cast.
  if (hdr->code == TTN_NEEDTEXTA) flags = reinterpret_cast<const NMTTDISPINFOA*>(hdr)->uFlags;
  if (hdr->code == TTN_NEEDTEXTW) flags = reinterpret_cast<const NMTTDISPINFOW*>(hdr)->uFlags;
  if (flags & TTF_IDISHWND) return static_cast<UINT>(GetDlgCtrlID(reinterpret_cast<HWND>(hdr->idFrom)));
  return static_cast<UINT>(hdr->idFrom);
}

void SetToolTipText(NMHDR* hdr, const char* text) {
  if (hdr->code == TTN_NEEDTEXTA) {
    NMTTDISPINFOA* info = reinterpret_cast<NMTTDISPINFOA*>(hdr);
    const size_t length = CutLength(text, sizeof(info->szText) - 1);
    std::memcpy(info->szText, text, length);
    info->szText[length] = '\0';
    // Points at the request's own buffer, so text may go away after the call.
    info->lpszText = info->szText;
    info->hinst = nullptr;
  } else if (hdr->code == TTN_NEEDTEXTW) {
    NMTTDISPINFOW* info = reinterpret_cast<NMTTDISPINFOW*>(hdr);
    const int room = static_cast<int>(sizeof(info->szText) / sizeof(info->szText[0]));
    const size_t length = CutLength(text, static_cast<size_t>(room - 1));
    // A zero length makes MultiByteToWideChar fail, so empty text skips it; either way a result of
    // 0 leaves an empty string.
    const int written = length ? MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), info->szText, room - 1) : 0;
    info->szText[written > 0 ? written : 0] = L'\0';
    info->lpszText = info->szText;
    info->hinst = nullptr;
  }
}

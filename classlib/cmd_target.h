// CCmdTarget: the base of everything that has a message map (windows and the application).
#pragma once

#include "classlib/message_map.h"

// A class with a table of its own declares
//   const MessageMap* GetMessageMap() const override;
// and defines it as a list of entries plus its base class's table:
//   const MessageMap* CMyPage::GetMessageMap() const {
//     static const MessageMapEntry entries[] = {
//         MapCommand<IDC_ADD, &CMyPage::OnAdd>(),
//     };
//     static const MessageMap map(CPropertyPage::GetMessageMap(), entries);
//     return &map;
//   }
// The qualified call gives the base class's own table, so each class's table chains to its base's.
class CCmdTarget {
 public:
  CCmdTarget() = default;
  virtual ~CCmdTarget() = default;

  virtual const MessageMap* GetMessageMap() const;

  // Searches this class's table, then its bases', and calls the first entry that serves the
  // message; false when none did.
  bool DispatchMessageMap(MessageContext& msg);

  // Runs the handler of a command (as from a menu) if the table has one.
  bool OnCmdMsg(UINT id);
  bool HasCommandHandler(UINT id) const;

 protected:
  CCmdTarget(const CCmdTarget&) = default;
  CCmdTarget& operator=(const CCmdTarget&) = default;
};

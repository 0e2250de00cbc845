// CImageList: owner of an image list (HIMAGELIST), destroyed with the object.
#pragma once

#include <windows.h>
#include <commctrl.h>

//   CImageList list;
//   if (list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1) && list.Add(icon) >= 0)
//     TabCtrl_SetImageList(tab, list.m_hImageList);   // the tab borrows it: keep the object alive
// Detach hands the list over to a new owner; Attach takes one over (destroying the list held).
class CImageList {
 public:
  CImageList() = default;
  explicit CImageList(HIMAGELIST list) : m_hImageList(list) {}
  ~CImageList() { DeleteImageList(); }
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  CImageList(CImageList&& other) noexcept : m_hImageList(other.Detach()) {}
  CImageList& operator=(CImageList&& other) noexcept;

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // Appends an icon (copied into the list); its index, -1 on failure.
  int Add(HICON icon) const { return ImageList_ReplaceIcon(m_hImageList, -1, icon); }
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  // Destroys the list held; TRUE when there was one and it went.
  BOOL DeleteImageList();
  void Attach(HIMAGELIST list);
  HIMAGELIST Detach();
  operator HIMAGELIST() const { return m_hImageList; }  // NOLINT: reads as its handle

  HIMAGELIST m_hImageList = nullptr;
};

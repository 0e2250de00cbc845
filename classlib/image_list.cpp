// CImageList: creating, handing over and destroying an image list.
#include "classlib/image_list.h"

CImageList& CImageList::operator=(CImageList&& other) noexcept {
  // The source gives up its list before this object takes it, so the two never both own it.
  if (this != &other) Attach(other.Detach());
  return *this;
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  // The old list goes first, so a failed Create leaves the object empty.
  DeleteImageList();
  m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
  return m_hImageList != nullptr;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  const BOOL destroyed = ImageList_Destroy(m_hImageList);
  // Cleared even if destroying failed, so the destructor does not try the same handle again.
  m_hImageList = nullptr;
  return destroyed;
}

void CImageList::Attach(HIMAGELIST list) {
  // The list passed in must not be the one already held, which is destroyed here.
  DeleteImageList();
  m_hImageList = list;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  m_hImageList = nullptr;
  return list;
}

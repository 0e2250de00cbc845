// CScopedHandle: the one owner of a kernel handle (process, thread, event, file, find search).
#pragma once

#include <windows.h>

#include <utility>

// Closes its handle exactly once with CloseFn; null and INVALID_HANDLE_VALUE both mean "none".
template <BOOL(WINAPI* CloseFn)(HANDLE)>
class CScopedHandle {
 public:
  CScopedHandle() = default;
  explicit CScopedHandle(HANDLE handle) : m_handle(handle) {}
  ~CScopedHandle() { Close(); }
  CScopedHandle(const CScopedHandle&) = delete;
  CScopedHandle& operator=(const CScopedHandle&) = delete;
  CScopedHandle(CScopedHandle&& other) noexcept : m_handle(other.Detach()) {}
  CScopedHandle& operator=(CScopedHandle&& other) noexcept {
    if (this != &other) Attach(other.Detach());
    return *this;
  }

  HANDLE Get() const { return m_handle; }
  bool IsValid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
  explicit operator bool() const { return IsValid(); }

  // Takes ownership of handle, closing the one held before.
  void Attach(HANDLE handle) {
    Close();
    m_handle = handle;
  }
  HANDLE Detach() { return std::exchange(m_handle, nullptr); }
  bool Close() {
    if (!IsValid()) {
      m_handle = nullptr;
      return true;
    }
    return CloseFn(std::exchange(m_handle, nullptr)) != FALSE;
  }

 private:
  HANDLE m_handle = nullptr;
};

using CHandle = CScopedHandle<CloseHandle>;
using CFindHandle = CScopedHandle<FindClose>;

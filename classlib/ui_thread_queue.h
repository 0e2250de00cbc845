// CUiThreadQueue: work that any thread hands to one window's thread, carried out there in order.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

// Items handed over from another thread are queued, and the window is posted `message` once for
// each batch; its procedure calls RunQueued. An item handed over on the window's own thread first
// carries out what is queued, then itself, so it never overtakes work queued before it. Posting
// never waits for the window's thread; the lock only guards the queue.
template <class Item>
class CUiThreadQueue {
 public:
  // Carries out one item on the window's thread; its result is what Submit returns there.
  using Runner = std::function<bool(Item&)>;

  explicit CUiThreadQueue(Runner run) : m_run(std::move(run)) {}
  CUiThreadQueue(const CUiThreadQueue&) = delete;
  CUiThreadQueue& operator=(const CUiThreadQueue&) = delete;

  // Call on the window's thread: from now on items go to window as message.
  void Attach(HWND window, UINT message) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_window = window;
    m_message = message;
    m_owner = GetCurrentThreadId();
  }
  // Takes no more items; what is queued stays for RunQueued or Clear.
  void Detach() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_window = nullptr;
    m_owner = 0;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_items.clear();
  }

  // Any thread. From another thread: true when queued, false when detached or the window's
  // message queue takes no more (the item is then dropped). On the window's thread: the queued
  // work, then this item, carried out now; the runner's result.
  bool Submit(Item item) {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      if (!m_window) return false;
      if (GetCurrentThreadId() != m_owner) {
        m_items.push_back(std::move(item));
        // A message is already on its way for a queue that was not empty.
        if (m_items.size() > 1 || PostMessageA(m_window, m_message, 0, 0)) return true;
        m_items.pop_back();
        return false;
      }
    }
    RunQueued();
    return m_run(item);
  }

  // On the window's thread: carries out everything queued so far, oldest first.
  void RunQueued() {
    std::deque<Item> work;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      work.swap(m_items);
    }
    for (Item& item : work) m_run(item);
  }

 private:
  const Runner m_run;
  std::mutex m_lock;  // guards the four below
  std::deque<Item> m_items;
  HWND m_window = nullptr;  // borrowed: the window's owner destroys it after Detach
  UINT m_message = 0;
  DWORD m_owner = 0;
};

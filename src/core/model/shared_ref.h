// CSharedRef: the handle through which zones and the ruler are shared. An object
// lives until its last handle goes. Built on std::shared_ptr; its count is not
// meant to be touched from two threads at once (the model runs on one thread).
#pragma once

#include <memory>
#include <utility>

namespace kestrova {

template <class T>
class CSharedRef {
 public:
  // Empty: no object and no holder.
  CSharedRef() = default;

  // Takes ownership. A holder is made even for a null object, so such a handle
  // counts 1 and disposes of nothing.
  explicit CSharedRef(T* object) : m_ptr(object) {}
  template <class U>
  explicit CSharedRef(U* object) : m_ptr(object) {}

  template <class U>
  CSharedRef(const CSharedRef<U>& other) : m_ptr(other.GetShared()) {}
  explicit CSharedRef(std::shared_ptr<T> ptr) : m_ptr(std::move(ptr)) {}

  CSharedRef(const CSharedRef&) = default;
  CSharedRef(CSharedRef&&) noexcept = default;
  CSharedRef& operator=(const CSharedRef&) = default;
  CSharedRef& operator=(CSharedRef&&) noexcept = default;
  ~CSharedRef() = default;

  // Object and holder become null; the old holder is released.
  void Reset() { m_ptr.reset(); }

  T* Get() const { return m_ptr.get(); }
  T* operator->() const { return m_ptr.get(); }
  T& operator*() const { return *m_ptr; }
  explicit operator bool() const { return m_ptr != nullptr; }
  bool IsNull() const { return m_ptr == nullptr; }

  // Handles sharing this holder; 0 for an empty handle.
  long GetRefCount() const { return m_ptr.use_count(); }

  template <class U>
  bool SameObject(const CSharedRef<U>& other) const {
    return m_ptr.get() == other.Get();
  }

  // The handle as the derived type, or an empty handle when the object is not one.
  template <class U>
  CSharedRef<U> DynamicCast() const {
    return CSharedRef<U>(std::dynamic_pointer_cast<U>(m_ptr));
  }

  const std::shared_ptr<T>& GetShared() const { return m_ptr; }

 private:
  std::shared_ptr<T> m_ptr;
};

template <class T, class U>
bool operator==(const CSharedRef<T>& a, const CSharedRef<U>& b) {
  return a.Get() == b.Get();
}

}  // namespace kestrova

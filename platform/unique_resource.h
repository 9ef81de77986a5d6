// The one move-only owner of a system handle, whatever its kind: a file descriptor, a Windows
// handle, a GDI object. It hands the handle back to the system when its owner goes, so no
// path (an early return, an exception) leaks one; moved, never copied.
//
// Traits say what the handle is and how the system takes it back:
//   using Handle = ...;              the handle's type
//   static Handle None();            what an owner of nothing holds
//   static bool Valid(Handle);       false for every value that is not a handle
//   static void Close(Handle);       gives a valid handle back
#pragma once

#include <utility>

namespace dazizud {

template <typename Traits>
class UniqueResource {
 public:
  using Handle = typename Traits::Handle;

  UniqueResource() = default;
  // Takes ownership; a value that is no handle (what a failed open returns) owns nothing.
  explicit UniqueResource(Handle handle) : handle_(handle) {}
  UniqueResource(UniqueResource&& other) noexcept : handle_(other.release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  ~UniqueResource() { reset(); }

  Handle get() const { return handle_; }
  bool valid() const { return Traits::Valid(handle_); }
  explicit operator bool() const { return valid(); }
  // Gives the handle up: the caller closes it (and sees the close's own failure), or the
  // system keeps it (an icon handed to a window).
  Handle release() { return std::exchange(handle_, Traits::None()); }
  void reset(Handle handle = Traits::None()) {
    if (valid()) Traits::Close(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = Traits::None();
};

}  // namespace dazizud

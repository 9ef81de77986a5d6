// COM on the calling thread for as long as a ComApartment lives, unless the thread had it
// already: the window's run thread (the shell's open request and the system's HTTP stack
// expect it) and the decoder of a dealer logo (the imaging component) each take one.
#pragma once

#include <objbase.h>

namespace dazizud {

class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT result_;  // RPC_E_CHANGED_MODE: the thread has COM in the other model, usable too
};

}  // namespace dazizud

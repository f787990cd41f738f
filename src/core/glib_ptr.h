#pragma once

#include <glib-object.h>

#include <memory>

namespace quorvel {

// GLib ownership held beyond one scope, as a member or in a capture; within a scope, g_autoptr. Any C
// library's release function serves as well (udev's, for one).
template <auto release>
struct GlibRelease {
  template <typename T>
  void operator()(T* owned) const {
    release(owned);
  }
};

template <typename T, auto release>
using GlibPtr = std::unique_ptr<T, GlibRelease<release>>;

template <typename T>
using GObjectPtr = GlibPtr<T, g_object_unref>;

// A shared hold on the object for work that may outlive its owner; adds a reference of its own.
template <typename T>
std::shared_ptr<T> sharedReference(T* object) {
  return std::shared_ptr<T>(static_cast<T*>(g_object_ref(object)), GlibRelease<g_object_unref>{});
}

}  // namespace quorvel

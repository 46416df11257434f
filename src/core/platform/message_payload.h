// Payloads that travel in a message's lParam as a pointer. The sender packs
// with the message's id and the receiver unpacks with the same id, so the two
// cannot disagree on what the integer points at: the pointee type is stated
// once per message, here or beside the type it names. The pointee lives for
// the synchronous send only.
#pragma once

#include <array>

#include "core/platform/window_messages.h"

namespace kestrova {

// Type: what the lParam of message Id points at.
template <unsigned Id>
struct MessagePayload;

template <unsigned Id>
LPARAM PackPayload(const typename MessagePayload<Id>::Type* payload) {
  return reinterpret_cast<LPARAM>(payload);
}

template <unsigned Id>
const typename MessagePayload<Id>::Type* UnpackPayload(LPARAM lParam) {
  return reinterpret_cast<const typename MessagePayload<Id>::Type*>(lParam);
}

// The zone's name (a null-terminated text).
template <>
struct MessagePayload<WM_SHAPE_NAMED> {
  using Type = char;
};
// wParam 0: the experiment's new name.
template <>
struct MessagePayload<WM_DESIGN_CHANGED> {
  using Type = char;
};
// wParam 1: the chosen video file's path (wParam 0 carries a camera index).
template <>
struct MessagePayload<WM_VIDEO_SOURCE_CHOSEN> {
  using Type = char;
};
// The four size limits: minimum and maximum width, minimum and maximum height.
template <>
struct MessagePayload<WM_MOUSE_SIZE_CHANGED> {
  using Type = std::array<int, 4>;
};

}  // namespace kestrova

// The mouse cursor a hit test asks for. The geometry stays free of any window
// system: the view maps these to its own cursors.
#pragma once

namespace kestrova {

enum class CursorKind {
  Arrow,     // not set by the zones; the view's default
  SizeNWSE,  // diagonal, top-left to bottom-right
  SizeNS,    // vertical
  SizeNESW,  // diagonal, top-right to bottom-left
  SizeWE,    // horizontal
  SizeAll,   // move
};

}  // namespace kestrova

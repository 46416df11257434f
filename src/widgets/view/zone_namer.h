// How the video view asks for the name and role of a zone the user has just
// drawn. The page (or a dialog adapter) implements it; tests use a fake, so the
// view's logic runs without a modal dialog.
#pragma once

#include <string>

namespace kestrova {

class IZoneNamer {
 public:
  virtual ~IZoneNamer() = default;

  // Asks for the name and role (0 to 6); false when the user cancelled. On the
  // way in they are what the dialog starts with: the first role the zone can
  // take, or what was refused a moment ago.
  virtual bool NameZone(std::string& name, int& role) = 0;
  // Whether the platform already has a zone of that name that the view does not
  // show (grid cells, ring quadrants and other generated zones).
  virtual bool IsNameTaken(const std::string& name) const {
    (void)name;
    return false;
  }
};

}  // namespace kestrova

// The video view's namer on the workbench: asks with the zone naming dialog, and
// tells the view which names the platform already uses beyond its own zones.
#pragma once

#include <functional>
#include <string>

#include "core/platform/prompt.h"
#include "widgets/view/zone_namer.h"

class QWidget;

namespace kestrova {

class CZoneInfoNamer : public IZoneNamer {
 public:
  using NameTest = std::function<bool(const std::string&)>;

  // isTaken answers for the names the platform uses beyond the view's own
  // zones; without it a duplicate would pass unseen, so an empty one throws
  // std::invalid_argument.
  CZoneInfoNamer(IPrompt& prompt, QWidget* dialogParent, NameTest isTaken);

  bool NameZone(std::string& name, int& role) override;
  bool IsNameTaken(const std::string& name) const override;

 private:
  IPrompt& m_prompt;
  QWidget* m_parent;
  NameTest m_isTaken;
};

}  // namespace kestrova

// The video view's namer on the workbench: asks with the zone naming dialog, and
// tells the view which names the platform already uses beyond its own zones.
#pragma once

#include <functional>
#include <string>

#include "platform/prompt.h"
#include "view/zone_namer.h"

class QWidget;

namespace kestrova {

class CZoneInfoNamer : public IZoneNamer {
 public:
  using NameTest = std::function<bool(const std::string&)>;

  CZoneInfoNamer(IPrompt& prompt, QWidget* dialogParent, NameTest isTaken = {})
      : m_prompt(prompt), m_parent(dialogParent), m_isTaken(std::move(isTaken)) {}

  bool NameZone(std::string& name, int& role) override;
  bool IsNameTaken(const std::string& name) const override;

 private:
  IPrompt& m_prompt;
  QWidget* m_parent;
  NameTest m_isTaken;
};

}  // namespace kestrova

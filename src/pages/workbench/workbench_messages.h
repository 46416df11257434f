// The window messages the workbench answers: each stores its value in the
// current platform, drives the detector, records which part of the platform is
// no longer stored (the context's m_dwPlatformDirty) and tells the other pages.
//
// A number outside its field's range (CNumberFieldRules) is refused with a
// message and answered 0; the platform keeps its value and the page shows it
// again.
//
// Every edit that leaves a stored part changed also marks the experiment's
// platform changed (bit 0x8 of m_nModifiedFlags), so that the experiment's Save
// stores it; time segments are never stored and mark nothing.
#pragma once

#include <cstdint>
#include <string>

#include "core/platform/window_messages.h"

namespace kestrova {

class CAppContext;
class CPlatformLifeCycle;
class CPlatformPreview;
class IWorkbenchHost;

class CWorkbenchMessages {
 public:
  CWorkbenchMessages(CAppContext& context, IWorkbenchHost& host, CPlatformLifeCycle& lifeCycle,
                     CPlatformPreview& preview)
      : m_context(context), m_host(host), m_lifeCycle(lifeCycle), m_preview(preview) {}

  // 1 for a handled message unless the message says otherwise; 0 for another
  // and for a refused number.
  LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM lParam);

  // ORs the bits into m_dwPlatformDirty and, for stored parts, 0x8 into
  // m_nModifiedFlags.
  void MarkDirty(std::uint32_t bits);

 private:
  LRESULT OnVideoSourceChosen(WPARAM wParam, LPARAM lParam);
  LRESULT OnDetectionSetting(unsigned id, WPARAM wParam, LPARAM lParam);
  LRESULT OnEditRefused();
  LRESULT Refuse(const std::string& message) const;

  CAppContext& m_context;
  IWorkbenchHost& m_host;
  CPlatformLifeCycle& m_lifeCycle;
  CPlatformPreview& m_preview;
};

}  // namespace kestrova

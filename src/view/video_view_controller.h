// The logic of the arena video view, free of any widget: the zones twice, in
// image pixels (shared with the platform) and scaled to the window (for drawing
// and hit testing), the ruler likewise, and the mouse edits that draw, select,
// move and resize them. Changes are reported to the parent by window messages.
//
// Invariants kept here:
// - the window zones and the image zones are the same zones in the same order,
//   matched by name; a zone being drawn is the only window zone without an
//   image copy;
// - an image zone or the platform ruler changes only after a real drag (a click
//   without motion copies nothing back, so rounding through the scale never
//   moves a zone or changes the ruler's length);
// - the selection and grab state never refer to a zone that left the lists;
// - the scales are finite: a window size of 0 is ignored.
#pragma once

#include <string>
#include <vector>

#include "model/cursor_kind.h"
#include "model/ruler.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/zone_painter.h"
#include "platform/prompt.h"
#include "platform/window_messages.h"
#include "view/zone_namer.h"

namespace kestrova {

// Key state bits of a mouse message.
enum : unsigned {
  MK_LBUTTON = 0x1,
  MK_RBUTTON = 0x2,
  MK_SHIFT = 0x4,
  MK_CONTROL = 0x8,
  MK_MBUTTON = 0x10
};

class CVideoViewController {
 public:
  enum : int { TOOL_SELECT = 0, TOOL_RECT = 2, TOOL_ELLIPSE = 3, TOOL_RING = 4, TOOL_POLYGON = 5 };
  static constexpr const char* kAnalysingCaption = "正在分析运动轨迹数据....";

  // parent and namer may be null (nothing is sent; a drawn zone is dropped).
  CVideoViewController(IMessageTarget* parent, IZoneNamer* namer, IPrompt& prompt);
  ~CVideoViewController();
  CVideoViewController(const CVideoViewController&) = delete;
  CVideoViewController& operator=(const CVideoViewController&) = delete;

  void SetParent(IMessageTarget* parent) { parent_ = parent; }
  void SetNamer(IZoneNamer* namer) { namer_ = namer; }

  // The platform ruler the view shows and edits.
  void SetRuler(const CRulerRef& ruler);
  // Sizes of 0 or less are ignored. A changed size rescales the window copies.
  void SetWindowSize(int width, int height);
  // Enables the view. Sizes of 0 or less are ignored.
  void SetSourceSize(int width, int height);

  // Kinds 0, 1, 2 and 7 only; false (nothing added) for another kind.
  bool AddShape(const CShapeRef& imageZone);
  void ClearShapes();
  bool GetOutline(CShapeRef& out) const;
  bool HasShape(const std::string& name, CShapeRef& out) const;
  void SubdivideOutline(int rows, int cols, const std::vector<std::string>& names);
  void SelectShape(const std::string& name);
  void SelectRuler();
  void DeselectAll();
  bool DeleteShape(const std::string& name);
  // Tool 2 rectangle, 3 ellipse, 4 ring, 5 polygon; the zone drawn next.
  void BeginShape(int tool, COLORREF colour);

  // Mouse input in window pixels.
  void OnLButtonDown(int x, int y);
  void OnMouseMove(int x, int y, unsigned keyState);
  void OnLButtonUp(int x, int y);
  void OnRButtonDown(int x, int y);

  void SetLocked(bool locked) { locked_ = locked; }
  bool IsLocked() const { return locked_; }
  void SetShowZones(bool show) { showZones_ = show; }
  bool IsShowingZones() const { return showZones_; }
  void SetShowRuler(bool show) { showRuler_ = show; }
  bool IsShowingRuler() const { return showRuler_; }

  // The window zones (when shown) and the window ruler (when shown).
  void DrawOverlay(IZonePainter& painter) const;

  float GetScaleX() const { return scaleX_; }
  float GetScaleY() const { return scaleY_; }
  int GetWindowWidth() const { return windowWidth_; }
  int GetWindowHeight() const { return windowHeight_; }
  bool IsWindowSizeKnown() const { return windowSizeKnown_; }
  int GetSourceWidth() const { return sourceWidth_; }
  int GetSourceHeight() const { return sourceHeight_; }
  bool IsEnabled() const { return enabled_; }
  int GetTool() const { return tool_; }
  const CShapeList& WindowZones() const { return windowZones_; }
  const CShapeList& ImageZones() const { return imageZones_; }
  const CRuler& WindowRuler() const { return *windowRuler_; }
  const CShapeRef& SelectedWindowZone() const { return selectedWindow_; }
  const CShapeRef& SelectedImageZone() const { return selectedImage_; }
  const CShapeRef& DrawingZone() const { return drawing_; }
  const CShapeRef& LastImageZone() const { return lastImage_; }
  bool IsZoneGrabbed() const { return zoneGrabbed_; }
  bool IsRulerGrabbed() const { return rulerGrabbed_; }
  bool IsSingleZoneMode() const { return singleZone_; }
  bool IsRulerMode() const { return rulerMode_; }
  bool IsOutlineSelected() const { return outlineSelected_; }
  // The cursor the last hit test asked for.
  CursorKind GetCursor() const { return cursor_; }

 private:
  void RecomputeScales();
  void RescaleWindowCopies();
  void UpdateWindowRuler();
  CShapeRef WindowCopy(const CShapeRef& imageZone) const;
  void ClampPoint(int& x, int& y) const;
  bool RulerTakesMouse() const { return windowZones_.IsEmpty() || rulerMode_; }
  void ResetSelectionAndGrabs();
  void DropDrawingZone();
  void NameNewShape();
  bool NameTaken(const std::string& name) const;
  void Send(unsigned id, WPARAM wParam, LPARAM lParam) const;

  IMessageTarget* parent_;
  IZoneNamer* namer_;
  IPrompt& prompt_;

  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  CRulerRef windowRuler_;
  CRulerRef platformRuler_;
  CShapeRef drawing_;
  CShapeRef lastImage_;
  CShapeRef selectedWindow_;
  CShapeRef selectedImage_;
  CShapeList windowZones_;
  CShapeList imageZones_;
  bool enabled_ = false;
  bool windowSizeKnown_ = false;
  int sourceWidth_ = 640;
  int sourceHeight_ = 480;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  int tool_ = TOOL_SELECT;
  POINT last_{};
  bool zoneGrabbed_ = false;
  int zoneHandle_ = -1;
  int rulerHandle_ = -1;
  bool rulerGrabbed_ = false;
  bool dragged_ = false;  // the grabbed zone or ruler really moved since the press
  bool singleZone_ = false;
  bool rulerMode_ = false;
  bool outlineSelected_ = false;
  bool locked_ = false;
  bool showZones_ = true;
  bool showRuler_ = true;
  CursorKind cursor_ = CursorKind::Arrow;
};

}  // namespace kestrova

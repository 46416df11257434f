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

#include "core/model/cursor_kind.h"
#include "core/model/ruler.h"
#include "core/model/shape.h"
#include "core/model/shape_list.h"
#include "core/model/zone_painter.h"
#include "core/platform/prompt.h"
#include "core/platform/window_messages.h"
#include "widgets/view/zone_namer.h"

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
  // Nothing on the view says how a polygon ends, so the status bar does.
  static constexpr const char* kPolygonHint =
      "绘制多边形: 单击左键添加顶点, 单击右键添加最后一个顶点并闭合多边形";

  // parent and namer may be null (nothing is sent; a drawn zone is dropped).
  CVideoViewController(IMessageTarget* parent, IZoneNamer* namer, IPrompt& prompt);
  ~CVideoViewController();
  CVideoViewController(const CVideoViewController&) = delete;
  CVideoViewController& operator=(const CVideoViewController&) = delete;

  void SetParent(IMessageTarget* parent) { m_parent = parent; }
  void SetNamer(IZoneNamer* namer) { m_namer = namer; }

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
  // What the status bar says while the current tool is in use; "" for none.
  const char* GetToolHint() const;

  // Mouse input in window pixels.
  void OnLButtonDown(int x, int y);
  void OnMouseMove(int x, int y, unsigned keyState);
  void OnLButtonUp(int x, int y);
  void OnRButtonDown(int x, int y);

  void SetLocked(bool locked) { m_locked = locked; }
  bool IsLocked() const { return m_locked; }
  void SetShowZones(bool show) { m_showZones = show; }
  bool IsShowingZones() const { return m_showZones; }
  void SetShowRuler(bool show) { m_showRuler = show; }
  bool IsShowingRuler() const { return m_showRuler; }

  // The window zones (when shown) and the window ruler (when shown).
  void DrawOverlay(IZonePainter& painter) const;

  float GetScaleX() const { return m_scaleX; }
  float GetScaleY() const { return m_scaleY; }
  int GetWindowWidth() const { return m_windowWidth; }
  int GetWindowHeight() const { return m_windowHeight; }
  bool IsWindowSizeKnown() const { return m_windowSizeKnown; }
  int GetSourceWidth() const { return m_sourceWidth; }
  int GetSourceHeight() const { return m_sourceHeight; }
  bool IsEnabled() const { return m_enabled; }
  int GetTool() const { return m_tool; }
  const CShapeList& WindowZones() const { return m_windowZones; }
  const CShapeList& ImageZones() const { return m_imageZones; }
  const CRuler& WindowRuler() const { return *m_windowRuler; }
  const CShapeRef& SelectedWindowZone() const { return m_selectedWindow; }
  const CShapeRef& SelectedImageZone() const { return m_selectedImage; }
  const CShapeRef& DrawingZone() const { return m_drawing; }
  const CShapeRef& LastImageZone() const { return m_lastImage; }
  bool IsZoneGrabbed() const { return m_zoneGrabbed; }
  bool IsRulerGrabbed() const { return m_rulerGrabbed; }
  bool IsSingleZoneMode() const { return m_singleZone; }
  bool IsRulerMode() const { return m_rulerMode; }
  bool IsOutlineSelected() const { return m_outlineSelected; }
  // The cursor the last hit test asked for.
  CursorKind GetCursor() const { return m_cursor; }

#ifndef NDEBUG
  // Checks the invariants at the top of this file that hold between calls;
  // on a breach returns false with the first one found in *why.
  bool CheckInvariants(std::string* why = nullptr) const;
#endif

 private:
  void RecomputeScales();
  void RescaleWindowCopies();
  void UpdateWindowRuler();
  CShapeRef WindowCopy(const CShapeRef& imageZone) const;
  void ClampPoint(int& x, int& y) const;
  bool RulerTakesMouse() const { return m_windowZones.IsEmpty() || m_rulerMode; }
  void ResetSelectionAndGrabs();
  void DropDrawingZone();
  void NameNewShape();
  bool NameTaken(const std::string& name) const;
  void Send(unsigned id, WPARAM wParam, LPARAM lParam) const;

  IMessageTarget* m_parent;
  IZoneNamer* m_namer;
  IPrompt& m_prompt;

  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  CRulerRef m_windowRuler;
  CRulerRef m_platformRuler;
  CShapeRef m_drawing;
  CShapeRef m_lastImage;
  CShapeRef m_selectedWindow;
  CShapeRef m_selectedImage;
  CShapeList m_windowZones;
  CShapeList m_imageZones;
  bool m_enabled = false;
  bool m_windowSizeKnown = false;
  int m_sourceWidth = 640;
  int m_sourceHeight = 480;
  int m_windowWidth = 0;
  int m_windowHeight = 0;
  int m_tool = TOOL_SELECT;
  POINT m_last{};
  bool m_zoneGrabbed = false;
  int m_zoneHandle = -1;
  int m_rulerHandle = -1;
  bool m_rulerGrabbed = false;
  bool m_dragged = false;  // the grabbed zone or ruler really moved since the press
  bool m_singleZone = false;
  bool m_rulerMode = false;
  bool m_outlineSelected = false;
  bool m_locked = false;
  bool m_showZones = true;
  bool m_showRuler = true;
  CursorKind m_cursor = CursorKind::Arrow;
};

}  // namespace kestrova

/*
 * Keeps each named zone twice: an image zone in source pixels, which is the lasting one, and a
 * window copy that is drawn, hit-tested and dragged. The two lists pair up by position and name; a
 * zone still being drawn is the one exception, being in the window list alone until NameNewShape
 * gives it an image. Drags change the window copy, and the button release copies the result back
 * and tells the parent. The mouse does nothing until both a window size and a source size are
 * known. A size change that alters the scale rebuilds the window copies from the image zones.
 */
#include "widgets/view/video_view_controller.h"

#include <algorithm>
#include <cmath>

#include "core/model/ellipse_shape.h"
#include "core/model/polygon_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/ring_shape.h"
#include "core/platform/invariant_guard.h"
#include "core/platform/message_payload.h"

namespace kestrova {
namespace {

// What CopyGeometryScaled carries over: the defining points, and a ring's dividers.
struct Geometry {
  std::vector<POINT> points;
  std::vector<float> angles;
  bool operator==(const Geometry&) const = default;
};

// Taken before and after a drag step to see whether the zone really changed. The cast relies on
// SHAPE_RING being reported by CRingShape objects alone.
Geometry GeometryOf(const CShape& zone) {
  Geometry g;
  for (int i = 0; i < zone.GetPointCount(); ++i) g.points.push_back(zone.GetPoint(i));
  if (zone.GetKind() == SHAPE_RING) {
    const auto& angles = static_cast<const CRingShape&>(zone).GetAngles();
    g.angles.assign(angles.begin(), angles.end());
  }
  return g;
}

}  // namespace

// The window ruler starts with values of its own, so there is one to draw and hit before a
// platform ruler is set; UpdateWindowRuler later refills the same object.
CVideoViewController::CVideoViewController(IMessageTarget* parent, IZoneNamer* namer,
                                           IPrompt& prompt)
    : m_parent(parent), m_namer(namer), m_prompt(prompt), m_windowRuler(new CRuler(10, 210, 10)) {}

CVideoViewController::~CVideoViewController() {
  ResetSelectionAndGrabs();
  m_drawing.Reset();
  m_lastImage.Reset();
  m_windowZones.Clear();
  m_imageZones.Clear();
}

// A direct call, so the parent's handler runs before Send returns and may call back into this
// object. Bring the lists and the drawing state in order before sending.
void CVideoViewController::Send(unsigned id, WPARAM wParam, LPARAM lParam) const {
  if (m_parent) m_parent->OnMessage(id, wParam, lParam);
}

// --- sizes and scales -------------------------------------------------------

void CVideoViewController::SetRuler(const CRulerRef& ruler) {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  m_platformRuler = ruler;
  // Before the first source size the ruler is just stored; SetSourceSize brings the window ruler
  // up to date.
  if (m_enabled) UpdateWindowRuler();
}

void CVideoViewController::RecomputeScales() {
  // Until the window size is known the zones are shown unscaled.
  if (m_windowWidth <= 0 || m_windowHeight <= 0 || m_sourceWidth <= 0 || m_sourceHeight <= 0) {
    m_scaleX = m_scaleY = 1.0f;
    return;
  }
  // Source pixels per window pixel, separately for each axis because the frame is stretched: a
  // 1280 x 720 source in a 640 x 480 window gives 2.0 and 1.5.
  m_scaleX = static_cast<float>(m_sourceWidth) / static_cast<float>(m_windowWidth);
  m_scaleY = static_cast<float>(m_sourceHeight) / static_cast<float>(m_windowHeight);
}

void CVideoViewController::SetWindowSize(int width, int height) {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  // A size of 0 is ignored, so the last usable size and scale stay in force and no scale is
  // divided by zero.
  if (width <= 0 || height <= 0) return;
  m_windowSizeKnown = true;
  if (width == m_windowWidth && height == m_windowHeight) return;
  m_windowWidth = width;
  m_windowHeight = height;
  const float oldX = m_scaleX, oldY = m_scaleY;
  RecomputeScales();
  // Rebuilding ends any drag in progress, so it is done just when a scale has changed.
  if (oldX != m_scaleX || oldY != m_scaleY) RescaleWindowCopies();
}

void CVideoViewController::SetSourceSize(int width, int height) {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  if (width <= 0 || height <= 0) return;
  m_sourceWidth = width;
  m_sourceHeight = height;
  m_enabled = true;
  const float oldX = m_scaleX, oldY = m_scaleY;
  RecomputeScales();
  if (oldX != m_scaleX || oldY != m_scaleY) RescaleWindowCopies();
  // Needed even when the scale stayed the same: a 640 x 480 source in a 640 x 480 window keeps 1.0
  // and skips the rebuild, yet a ruler set before m_enabled was true has not reached the window
  // ruler.
  UpdateWindowRuler();
}

void CVideoViewController::UpdateWindowRuler() {
  if (!m_platformRuler) return;
  // The horizontal scale serves for y as well. SetScaled takes the inverse scale on the way to the
  // window and m_scaleX on the way back in OnLButtonUp.
  m_windowRuler->SetScaled(m_platformRuler->x1, m_platformRuler->x2, m_platformRuler->y,
                           1.0f / m_scaleX);
}

CShapeRef CVideoViewController::WindowCopy(const CShapeRef& imageZone) const {
  // Clone is given the scales as they are for image to window and their inverses for window to
  // image in NameNewShape. CopyGeometryScaled and the ruler's SetScaled are called with the
  // opposite convention, so the factors can't be swapped between them.
  CShapeRef copy = CShape::Clone(imageZone, m_scaleX, m_scaleY);
  // A moved window zone stays inside the window, so its image stays inside the video.
  if (m_windowSizeKnown) copy->SetFrameSize(m_windowWidth, m_windowHeight);
  return copy;
}

// The window copies were made for the old scale: make them again from the image
// zones, keeping which zone is selected, so later edits copy back correctly.
void CVideoViewController::RescaleWindowCopies() {
  // The window ruler is remade from the platform's: a drag of it ends here.
  m_rulerGrabbed = false;
  m_dragged = false;
  UpdateWindowRuler();
  if (m_imageZones.IsEmpty()) return;
  // The selection is carried over by name, since the objects it refers to are about to be
  // replaced. m_selectedImage stays valid because the image list is not touched.
  const std::string selectedName = m_selectedWindow ? m_selectedWindow->GetName() : std::string();
  const bool wasSelected = m_selectedWindow && m_selectedWindow->IsSelected();
  m_zoneGrabbed = false;
  m_windowZones.Clear();
  m_selectedWindow.Reset();
  for (const CShapeRef& image : m_imageZones.GetZones()) m_windowZones.Add(WindowCopy(image));
  // Kept as it is, as no image exists to remake it from. It goes last so that its image, appended
  // when it is named, lands at the same position in the other list.
  if (m_drawing) m_windowZones.Add(m_drawing);
  // The lookup comes before wasSelected on purpose: it refills m_selectedWindow even for a zone
  // whose highlight was off, which then stays remembered but unhighlighted.
  if (!selectedName.empty() && m_windowZones.FindByName(selectedName, m_selectedWindow) &&
      wasSelected)
    m_windowZones.Select(m_selectedWindow);
}

void CVideoViewController::ClampPoint(int& x, int& y) const {
  // In a window 640 wide, -5 becomes 1 and 700 becomes 639. The inner max keeps the upper bound
  // from falling below 1 in a tiny window, where std::clamp would be undefined.
  x = std::clamp(x, 1, std::max(1, m_windowWidth - 1));
  y = std::clamp(y, 1, std::max(1, m_windowHeight - 1));
}

// --- zone lists -------------------------------------------------------------

bool CVideoViewController::AddShape(const CShapeRef& imageZone) {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  if (!imageZone || !IsDrawnKind(imageZone->GetKind())) return false;
  // Both lists must grow together, as CheckInvariants compares them position by position.
  m_imageZones.Add(imageZone);
  m_windowZones.Add(WindowCopy(imageZone));
  return true;
}

void CVideoViewController::ResetSelectionAndGrabs() {
  m_selectedWindow.Reset();
  m_selectedImage.Reset();
  m_zoneGrabbed = false;
  m_rulerGrabbed = false;
  m_zoneHandle = -1;
  m_rulerHandle = -1;
  m_dragged = false;
  m_singleZone = false;
  m_outlineSelected = false;
}

void CVideoViewController::ClearShapes() {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  // References go before the lists they point into, and the lists' own selections are emptied at
  // the end. The ruler mode is left as it was.
  ResetSelectionAndGrabs();
  m_drawing.Reset();
  m_lastImage.Reset();
  m_tool = TOOL_SELECT;
  m_windowZones.Clear();
  m_imageZones.Clear();
  m_windowZones.Select(CShapeRef());
  m_imageZones.Select(CShapeRef());
}

bool CVideoViewController::GetOutline(CShapeRef& out) const {
  return m_imageZones.FindOutline(out);
}

bool CVideoViewController::HasShape(const std::string& name, CShapeRef& out) const {
  return m_imageZones.FindByName(name, out);
}

void CVideoViewController::SubdivideOutline(int rows, int cols,
                                            const std::vector<std::string>& names) {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  CShapeRef outline;
  // Both copies need the grid: SelectShape reads it from the window outline, NameTaken from the
  // image outline.
  if (m_windowZones.FindOutline(outline)) outline->SetGrid(rows, cols, names);
  if (m_imageZones.FindOutline(outline)) outline->SetGrid(rows, cols, names);
}

void CVideoViewController::SelectShape(const std::string& name) {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  m_outlineSelected = false;
  CShapeRef window;
  // An unknown name leaves the current selection and mode in place.
  if (!m_windowZones.FindByName(name, window)) return;
  m_selectedWindow = window;
  m_selectedImage.Reset();
  m_imageZones.FindByName(name, m_selectedImage);
  const int role = window->GetRole();
  if (role == ZONE_ROLE_OUTLINE) {
    m_outlineSelected = true;
  } else if (role == ZONE_ROLE_GENERAL) {
    // General zones are not editable over a subdivided outline; a single-zone
    // mode left on by an earlier pick would otherwise let this zone be dragged.
    CShapeRef outline;
    if (m_windowZones.FindOutline(outline) && (outline->GetRows() > 1 || outline->GetCols() > 1)) {
      // With a 3 x 4 outline, for example, the zone is remembered as m_selectedWindow but neither
      // highlighted nor made draggable.
      m_singleZone = false;
      return;
    }
  }
  m_windowZones.Select(window);
  m_singleZone = true;
  m_rulerMode = false;
}

void CVideoViewController::SelectRuler() {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  m_rulerMode = true;
  m_singleZone = false;
  m_windowRuler->Select();
}

void CVideoViewController::DeselectAll() {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  m_windowRuler->Deselect();
  // Just the highlight goes; m_selectedWindow still refers to the zone, and RescaleWindowCopies
  // takes care to keep it that way.
  if (m_selectedWindow) m_selectedWindow->SetSelected(false);
  m_singleZone = false;
  m_rulerMode = false;
  m_zoneGrabbed = false;
  m_rulerGrabbed = false;
}

bool CVideoViewController::DeleteShape(const std::string& name) {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  CShapeRef window;
  if (!m_windowZones.FindByName(name, window)) return false;
  const int role = window->GetRole();
  CShapeRef image;
  m_imageZones.FindByName(name, image);
  // Either copy may be the one still referred to, so both are compared.
  if (window == m_selectedWindow || (image && image == m_selectedImage)) {
    // Nothing may keep pointing at a zone that left the lists.
    ResetSelectionAndGrabs();
  }
  if (image && image == m_lastImage) m_lastImage.Reset();
  if (window == m_drawing) DropDrawingZone();
  m_windowZones.Remove(window);
  if (image) m_imageZones.Remove(image);
  if (m_windowZones.GetSelected() == window) m_windowZones.Select(CShapeRef());
  if (role == ZONE_ROLE_OUTLINE) {
    // The other zones can't stay without an outline, so they go too. The message follows the
    // clearing, and the parent finds the view already empty.
    ClearShapes();
    Send(WM_OUTLINE_DELETED, 0, 0);
  }
  return true;
}

const char* CVideoViewController::GetToolHint() const {
  return m_tool == TOOL_POLYGON ? kPolygonHint : "";
}

void CVideoViewController::BeginShape(int tool, COLORREF colour) {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  // An unfinished zone from an earlier tool is dropped, not left unnamed in the list.
  DropDrawingZone();
  CShape* zone = nullptr;
  switch (tool) {
    case TOOL_RECT:
      zone = new CRectShape(colour);
      break;
    case TOOL_ELLIPSE:
      zone = new CEllipseShape(colour);
      break;
    case TOOL_RING:
      zone = new CRingShape(colour);
      break;
    case TOOL_POLYGON:
      zone = new CPolygonShape(colour);
      break;
    default:
      m_tool = TOOL_SELECT;
      return;
  }
  m_tool = tool;
  m_drawing = CShapeRef(zone);
  // The new zone joins the window list at once so that it is painted while being drawn; it has no
  // name and no image partner yet.
  m_windowZones.Add(m_drawing);
  if (m_windowSizeKnown) m_drawing->SetFrameSize(m_windowWidth, m_windowHeight);
}

void CVideoViewController::DropDrawingZone() {
  // The list's selection is released before the zone is removed, or it would go on referring to a
  // zone no longer listed.
  if (m_drawing && m_windowZones.GetSelected() == m_drawing) m_windowZones.Select(CShapeRef());
  if (m_drawing) m_windowZones.Remove(m_drawing);
  m_drawing.Reset();
  m_tool = TOOL_SELECT;
}

// --- mouse ------------------------------------------------------------------

void CVideoViewController::OnLButtonDown(int x, int y) {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  if (!m_enabled || !m_windowSizeKnown) return;
  ClampPoint(x, y);
  if (m_tool != TOOL_SELECT) {
    if (m_drawing && !m_drawing->IsClosed()) {
      // Both points start at the press, so a later move stretches the zone from there. A polygon
      // comes through here at each left press until the right button closes it.
      m_drawing->SetFirstPoint(x, y);
      m_drawing->SetSecondPoint(x, y);
    }
    return;
  }
  // Start of the first drag step; OnMouseMove measures its offsets from here.
  m_last = POINT{x, y};
  m_dragged = false;
  // -1 means no handle was hit: a drag then moves the whole ruler or zone instead of one of its
  // handles.
  int handle = -1;
  if (RulerTakesMouse()) {
    if (m_windowRuler->HitTest(x, y, &handle, &m_cursor)) {
      m_rulerGrabbed = true;
      m_rulerHandle = handle;
      m_windowRuler->Select();
      if (m_selectedWindow) m_selectedWindow->SetSelected(false);
    }
  } else if (m_singleZone) {
    // In this mode a press can grab the zone chosen beforehand and no other, even where zones
    // overlap.
    if (m_selectedWindow && m_selectedWindow->HitTest(x, y, &handle, &m_cursor)) {
      m_zoneGrabbed = true;
      m_zoneHandle = handle;
    }
  } else {
    CShapeRef hit;
    bool isOutline = false;
    // A press here picks a zone without grabbing it, so m_zoneGrabbed stays false and the zone
    // can't be dragged until SelectShape turns single-zone mode on.
    if (m_windowZones.HitTest(x, y, hit, &handle, &isOutline, &m_cursor)) {
      m_selectedWindow = hit;
      m_windowZones.Select(hit);
      m_selectedImage.Reset();
      m_imageZones.FindByName(hit->GetName(), m_selectedImage);
      m_windowRuler->Deselect();
    } else if (m_selectedWindow) {
      m_selectedWindow->SetSelected(false);
    }
  }
}

void CVideoViewController::OnMouseMove(int x, int y, unsigned keyState) {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  if (!m_enabled || !m_windowSizeKnown) return;
  ClampPoint(x, y);
  const bool leftDown = keyState & MK_LBUTTON;
  if (m_tool != TOOL_SELECT) {
    // The polygon follows the mouse with no button held. The other tools need the left button
    // alone: with Shift or Ctrl also down keyState differs from MK_LBUTTON and the zone stops
    // following.
    const bool rubberBand = m_tool == TOOL_POLYGON || keyState == MK_LBUTTON;
    if (rubberBand && m_drawing && !m_drawing->IsClosed()) m_drawing->SetSecondPoint(x, y);
    return;
  }
  const bool moved = x != m_last.x || y != m_last.y;
  if (m_zoneGrabbed && m_selectedWindow) {
    int handle = -1;
    // Asked for the cursor shape; the handle found here is ignored, since the one grabbed at the
    // press stays in use for the whole drag.
    m_selectedWindow->HitTest(x, y, &handle, &m_cursor);
    if (leftDown && moved) {
      if (m_locked) {
        // Letting go of the zone makes the refusal go out once per press and not at each further
        // move.
        m_zoneGrabbed = false;
        Send(WM_EDIT_REFUSED, 0, 0);
        return;
      }
      const Geometry before = GeometryOf(*m_selectedWindow);
      // Move takes the offset from the last event, while DragHandle takes the mouse position
      // itself.
      if (m_zoneHandle == -1)
        m_selectedWindow->Move(x - m_last.x, y - m_last.y);
      else
        m_selectedWindow->DragHandle(x, y, m_zoneHandle);
      // A move the frame refused changed nothing to copy back.
      if (!(GeometryOf(*m_selectedWindow) == before)) m_dragged = true;
    }
  } else if (RulerTakesMouse() && m_rulerGrabbed && leftDown && moved) {
    if (m_locked) {
      m_rulerGrabbed = false;
      Send(WM_EDIT_REFUSED, 0, 0);
      return;
    }
    const int x1 = m_windowRuler->x1, x2 = m_windowRuler->x2, ry = m_windowRuler->y;
    // The ruler's DragHandle differs from the zones': handle first, then an x offset.
    if (m_rulerHandle == -1)
      m_windowRuler->Move(x - m_last.x, y - m_last.y);
    else
      m_windowRuler->DragHandle(m_rulerHandle, x - m_last.x);
    // A handle follows only x: a vertical motion changes nothing to copy back.
    if (m_windowRuler->x1 != x1 || m_windowRuler->x2 != x2 || m_windowRuler->y != ry)
      m_dragged = true;
  } else if (!leftDown) {
    m_cursor = CursorKind::Arrow;
  }
  // Updated at each event, so offsets don't add up: moving from 100 to 104 to 109 gives steps of 4
  // and 5.
  m_last = POINT{x, y};
}

void CVideoViewController::OnLButtonUp(int x, int y) {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  if (!m_enabled || !m_windowSizeKnown) return;
  ClampPoint(x, y);
  if (m_tool == TOOL_RECT || m_tool == TOOL_ELLIPSE || m_tool == TOOL_RING) {
    if (m_drawing) {
      m_drawing->SetSecondPoint(x, y);
      m_drawing->SetClosed(true);
      // Runs while m_tool still names the drawing tool, which NameNewShape reads to report the
      // outline's kind; m_tool is reset afterwards.
      NameNewShape();
    }
    m_tool = TOOL_SELECT;
    return;
  }
  if (m_tool == TOOL_POLYGON) return;

  if (RulerTakesMouse()) {
    // Only a grabbed ruler was edited; while locked a drag was already refused.
    if (m_rulerGrabbed && !m_locked) {
      // A click without a drag still sends WM_RULER_MOVED but leaves the platform's ruler values
      // alone.
      if (m_dragged && m_platformRuler)
        m_platformRuler->SetScaled(m_windowRuler->x1, m_windowRuler->x2, m_windowRuler->y,
                                   m_scaleX);
      Send(WM_RULER_MOVED, 0, 0);
    }
  } else if (m_zoneGrabbed && m_selectedWindow && !m_locked) {
    // Copying back an undragged zone would lose precision, as window points are whole pixels: at
    // scale 3 an image x of 100 sits at 33 in the window and would return as 99.
    if (m_dragged && m_selectedImage)
      m_selectedImage->CopyGeometryScaled(*m_selectedWindow, m_scaleX, m_scaleY);
    const int role = m_selectedImage ? m_selectedImage->GetRole() : m_selectedWindow->GetRole();
    Send(WM_SHAPE_EDITED, static_cast<WPARAM>(role), 0);
  }
  // Reached for a locked view as well, so no grab outlives the button.
  m_zoneGrabbed = false;
  m_rulerGrabbed = false;
  m_dragged = false;
}

void CVideoViewController::OnRButtonDown(int x, int y) {
  KESTROVA_INVARIANTS_ON_RETURN(CVideoViewController);
  if (!m_enabled || !m_windowSizeKnown || m_tool != TOOL_POLYGON) return;
  ClampPoint(x, y);
  if (m_drawing) {
    // The right press adds its own position as a point before closing the polygon.
    m_drawing->SetFirstPoint(x, y);
    m_drawing->SetClosed(true);
    NameNewShape();
  }
  m_tool = TOOL_SELECT;
}

// --- naming -----------------------------------------------------------------

bool CVideoViewController::NameTaken(const std::string& name) const {
  // The zone being named is in this list too and is skipped, so it can't clash with itself. An
  // outline of 1 x 1 counts as undivided and its cell name is not compared.
  for (const CShapeRef& zone : m_windowZones.GetZones())
    if (zone != m_drawing && zone->GetName() == name) return true;
  // The outline's cells are zones of the platform too.
  CShapeRef outline;
  if (m_imageZones.FindOutline(outline))
    for (int r = 0; r < outline->GetRows(); ++r)
      for (int c = 0; c < outline->GetCols(); ++c)
        if ((outline->GetRows() > 1 || outline->GetCols() > 1) &&
            outline->GetCellName(r, c) == name)
          return true;
  return m_namer && m_namer->IsNameTaken(name);
}

// Asks for a name and role until both are accepted, then makes the image copy and informs the
// parent. Without a namer the zone is dropped.
void CVideoViewController::NameNewShape() {
  const int tool = m_tool;
  CShapeRef zone = m_drawing;
  if (!zone || !m_namer) {
    DropDrawingZone();
    return;
  }
  CShapeRef outline;
  const bool hasOutline = m_windowZones.FindOutline(outline);
  // The dialog starts on the first role the zone can take: with an outline in
  // place that is a general zone.
  const int firstFreeRole = hasOutline ? ZONE_ROLE_GENERAL : ZONE_ROLE_OUTLINE;
  // Declared outside the loop so that a refused name is offered again; the role is put back to the
  // first free one just when the role itself was refused.
  std::string name;
  int role = firstFreeRole;
  // A refused name or role asks again with the zone kept on the view and
  // selected (a polygon may have taken many clicks); only Cancel drops it.
  // Cancel gives the selection back to the zone that had it.
  CShapeRef selectedBefore = m_windowZones.GetSelected();
  // A zone whose highlight was already off is not highlighted again on Cancel.
  if (selectedBefore && !selectedBefore->IsSelected()) selectedBefore.Reset();
  m_windowZones.Select(zone);
  for (;;) {
    if (!m_namer->NameZone(name, role)) {
      DropDrawingZone();
      if (selectedBefore) m_windowZones.Select(selectedBefore);
      return;
    }
    if (role == ZONE_ROLE_OUTLINE && hasOutline) {
      m_prompt.MessageBox("平台轮廓图已经创建了, 不能重复创建!", "平台轮廓图",
                          MB_OK | MB_ICONWARNING);
      role = firstFreeRole;
    } else if (role != ZONE_ROLE_OUTLINE && !hasOutline) {
      m_prompt.MessageBox("请先创建平台轮廓图", "平台轮廓图", MB_OK);
      role = firstFreeRole;
    } else if (NameTaken(name)) {
      m_prompt.MessageBox("不能为两个图元取同样的名字!", "图元命名", MB_OK);
    } else {
      break;
    }
  }
  zone->SetName(name);
  zone->SetRole(role);
  // Cloned after the name is set, because the image must carry the same name as its window zone.
  CShapeRef image = CShape::Clone(zone, 1.0f / m_scaleX, 1.0f / m_scaleY);
  image->SetFrameSize(m_sourceWidth, m_sourceHeight);
  m_imageZones.Add(image);
  m_lastImage = image;
  // From here the window zone counts as an ordinary one, which is right because its image has just
  // been added. Both this and the tool are settled before the messages go out.
  m_drawing.Reset();
  m_tool = TOOL_SELECT;

  Send(WM_SHAPE_NAMED, static_cast<WPARAM>(role),
       PackPayload<WM_SHAPE_NAMED>(image->GetName().c_str()));
  if (role == ZONE_ROLE_OUTLINE) {
    // 2 for a rectangle, 1 for an ellipse, 0 for a ring or polygon. It uses the saved tool, as
    // m_tool is TOOL_SELECT by now, and the message comes after WM_SHAPE_NAMED.
    const LPARAM kind = tool == TOOL_RECT ? 2 : tool == TOOL_ELLIPSE ? 1 : 0;
    Send(WM_OUTLINE_DRAWN, 0, kind);
  }
}

// --- drawing ----------------------------------------------------------------

void CVideoViewController::DrawOverlay(IZonePainter& painter) const {
  // Works in window pixels, so the painter must cover the window and not the source frame.
  if (m_showZones && !m_windowZones.IsEmpty()) m_windowZones.DrawAll(painter);
  if (m_showRuler) m_windowRuler->Draw(painter);
}

#ifndef NDEBUG
// Returns at the first broken rule, with the reason in why when that is given. Zones are looked up
// by reference, not by name.
bool CVideoViewController::CheckInvariants(std::string* why) const {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  auto contains = [](const CShapeList& list, const CShapeRef& zone) {
    for (const CShapeRef& z : list.GetZones())
      if (z == zone) return true;
    return false;
  };
  // The window zones but the one being drawn pair with the image zones, in order.
  std::vector<CShapeRef> paired;
  // Window zones A, B and an unnamed one being drawn match image zones A, B; the images B, A would
  // fail at position 0.
  for (const CShapeRef& z : m_windowZones.GetZones())
    if (!(m_drawing && z == m_drawing)) paired.push_back(z);
  if (m_drawing && !contains(m_windowZones, m_drawing))
    return fail("the zone being drawn is not among the window zones");
  if (static_cast<int>(paired.size()) != m_imageZones.GetCount())
    return fail("window and image zones differ in number");
  for (std::size_t i = 0; i < paired.size(); ++i)
    if (paired[i]->GetName() != m_imageZones.GetAt(static_cast<int>(i))->GetName())
      return fail("window zone " + std::to_string(i) + " \"" + paired[i]->GetName() +
                  "\" has no image copy at its place");

  if (m_selectedWindow && !contains(m_windowZones, m_selectedWindow))
    return fail("the selected window zone left the list");
  if (m_selectedImage && !contains(m_imageZones, m_selectedImage))
    return fail("the selected image zone left the list");
  if (m_zoneGrabbed && !m_selectedWindow) return fail("a zone is grabbed with none selected");

  if (!std::isfinite(m_scaleX) || !std::isfinite(m_scaleY)) return fail("a scale is not finite");
  if (m_windowSizeKnown && (m_windowWidth <= 0 || m_windowHeight <= 0))
    return fail("a window size of 0 was taken");
  return true;
}
#endif

}  // namespace kestrova

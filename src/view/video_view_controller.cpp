/*
 * Keeps the zones twice, in image pixels and scaled to the window, and turns mouse input on the
 * window copies into edits of the image zones. The mouse handlers ignore input until SetWindowSize
 * and SetSourceSize have both been given valid sizes. BeginShape puts an unnamed zone into the
 * window list, the mouse shapes it, and NameNewShape pairs it with an image zone or drops it. For
 * edits, a press grabs a zone or the ruler, moves change the window copy, and the release copies
 * the result back through the scales.
 */
#include "view/video_view_controller.h"

#include <algorithm>

#include "model/ellipse_shape.h"
#include "model/polygon_shape.h"
#include "model/rect_shape.h"
#include "model/ring_shape.h"

namespace kestrova {
namespace {

bool CanClone(int kind) {
  return kind == SHAPE_RECT || kind == SHAPE_ELLIPSE || kind == SHAPE_POLYGON || kind == SHAPE_RING;
}

// What CopyGeometryScaled carries over: the defining points, and a ring's dividers.
struct Geometry {
  std::vector<POINT> points;
  std::vector<float> angles;
  bool operator==(const Geometry&) const = default;
};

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

CVideoViewController::CVideoViewController(IMessageTarget* parent, IZoneNamer* namer,
                                           IPrompt& prompt)
    : parent_(parent), namer_(namer), prompt_(prompt), windowRuler_(new CRuler(10, 210, 10)) {}

CVideoViewController::~CVideoViewController() {
  ResetSelectionAndGrabs();
  drawing_.Reset();
  lastImage_.Reset();
  windowZones_.Clear();
  imageZones_.Clear();
}

void CVideoViewController::Send(unsigned id, WPARAM wParam, LPARAM lParam) const {
  if (parent_) parent_->OnMessage(id, wParam, lParam);
}

// --- sizes and scales -------------------------------------------------------

void CVideoViewController::SetRuler(const CRulerRef& ruler) {
  platformRuler_ = ruler;
  if (enabled_) UpdateWindowRuler();
}

// A scale is image pixels per window pixel: a 1280 wide source in a 640 wide window gives 2.0.
// Both fall back to 1 together, which also keeps the reciprocals used elsewhere finite.
void CVideoViewController::RecomputeScales() {
  // Until the window size is known the zones are shown unscaled.
  if (windowWidth_ <= 0 || windowHeight_ <= 0 || sourceWidth_ <= 0 || sourceHeight_ <= 0) {
    scaleX_ = scaleY_ = 1.0f;
    return;
  }
  scaleX_ = static_cast<float>(sourceWidth_) / static_cast<float>(windowWidth_);
  scaleY_ = static_cast<float>(sourceHeight_) / static_cast<float>(windowHeight_);
}

void CVideoViewController::SetWindowSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  windowSizeKnown_ = true;
  if (width == windowWidth_ && height == windowHeight_) return;
  windowWidth_ = width;
  windowHeight_ = height;
  const float oldX = scaleX_, oldY = scaleY_;
  RecomputeScales();
  if (oldX != scaleX_ || oldY != scaleY_) RescaleWindowCopies();
}

void CVideoViewController::SetSourceSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  sourceWidth_ = width;
  sourceHeight_ = height;
  enabled_ = true;
  const float oldX = scaleX_, oldY = scaleY_;
  RecomputeScales();
  if (oldX != scaleX_ || oldY != scaleY_) RescaleWindowCopies();
  // Needed even when the scales stay the same, since a ruler handed to SetRuler before the view
  // was enabled has not been applied yet.
  UpdateWindowRuler();
}

// Passes the reciprocal of the factor OnLButtonUp uses to write the ruler back: 0.5 when scaleX_
// is 2.0. Without a platform ruler the window ruler stays as it is.
void CVideoViewController::UpdateWindowRuler() {
  if (!platformRuler_) return;
  windowRuler_->SetScaled(platformRuler_->x1, platformRuler_->x2, platformRuler_->y,
                          1.0f / scaleX_);
}

// Clone gets the scales here and their reciprocals in NameNewShape, the opposite direction; the
// two calls have to stay inverse to each other.
CShapeRef CVideoViewController::WindowCopy(const CShapeRef& imageZone) const {
  CShapeRef copy = CShape::Clone(imageZone, scaleX_, scaleY_);
  // A moved window zone stays inside the window, so its image stays inside the video.
  if (windowSizeKnown_) copy->SetFrameSize(windowWidth_, windowHeight_);
  return copy;
}

// The window copies were made for the old scale: make them again from the image
// zones, keeping which zone is selected, so later edits copy back correctly.
void CVideoViewController::RescaleWindowCopies() {
  // The window ruler is remade from the platform's: a drag of it ends here.
  rulerGrabbed_ = false;
  dragged_ = false;
  UpdateWindowRuler();
  if (imageZones_.IsEmpty()) return;
  // Read before the old window zones are released below. selectedImage_ needs no such care, as the
  // image zones are not rebuilt.
  const std::string selectedName = selectedWindow_ ? selectedWindow_->GetName() : std::string();
  const bool wasSelected = selectedWindow_ && selectedWindow_->IsSelected();
  zoneGrabbed_ = false;
  windowZones_.Clear();
  selectedWindow_.Reset();
  for (const CShapeRef& image : imageZones_.GetZones()) windowZones_.Add(WindowCopy(image));
  // A zone still being drawn has no image zone to be remade from, so the same object goes back in.
  if (drawing_) windowZones_.Add(drawing_);
  // FindByName has to run before wasSelected is tested: it refills selectedWindow_ even for a zone
  // that is remembered but, as after DeselectAll, not highlighted.
  if (!selectedName.empty() && windowZones_.FindByName(selectedName, selectedWindow_) &&
      wasSelected)
    windowZones_.Select(selectedWindow_);
}

// Limits x and y to 1 through size - 1, so in a 640 wide window x = 700 becomes 639. The inner max
// keeps the bounds from crossing, which std::clamp does not allow.
void CVideoViewController::ClampPoint(int& x, int& y) const {
  x = std::clamp(x, 1, std::max(1, windowWidth_ - 1));
  y = std::clamp(y, 1, std::max(1, windowHeight_ - 1));
}

// --- zone lists -------------------------------------------------------------

bool CVideoViewController::AddShape(const CShapeRef& imageZone) {
  if (!imageZone || !CanClone(imageZone->GetKind())) return false;
  imageZones_.Add(imageZone);
  windowZones_.Add(WindowCopy(imageZone));
  return true;
}

// Handle -1 stands for the whole zone or ruler rather than one of its handles. The lists' own
// selection and rulerMode_ are not touched here.
void CVideoViewController::ResetSelectionAndGrabs() {
  selectedWindow_.Reset();
  selectedImage_.Reset();
  zoneGrabbed_ = false;
  rulerGrabbed_ = false;
  zoneHandle_ = -1;
  rulerHandle_ = -1;
  dragged_ = false;
  singleZone_ = false;
  outlineSelected_ = false;
}

void CVideoViewController::ClearShapes() {
  ResetSelectionAndGrabs();
  drawing_.Reset();
  lastImage_.Reset();
  tool_ = TOOL_SELECT;
  windowZones_.Clear();
  imageZones_.Clear();
  windowZones_.Select(CShapeRef());
  imageZones_.Select(CShapeRef());
}

bool CVideoViewController::GetOutline(CShapeRef& out) const { return imageZones_.FindOutline(out); }

bool CVideoViewController::HasShape(const std::string& name, CShapeRef& out) const {
  return imageZones_.FindByName(name, out);
}

// Both copies need the grid: SelectShape reads the window outline to decide whether general zones
// may be edited, while NameTaken reads cell names from the image outline.
void CVideoViewController::SubdivideOutline(int rows, int cols,
                                            const std::vector<std::string>& names) {
  CShapeRef outline;
  if (windowZones_.FindOutline(outline)) outline->SetGrid(rows, cols, names);
  if (imageZones_.FindOutline(outline)) outline->SetGrid(rows, cols, names);
}

void CVideoViewController::SelectShape(const std::string& name) {
  outlineSelected_ = false;
  CShapeRef window;
  if (!windowZones_.FindByName(name, window)) return;
  selectedWindow_ = window;
  selectedImage_.Reset();
  imageZones_.FindByName(name, selectedImage_);
  const int role = window->GetRole();
  if (role == ZONE_ROLE_OUTLINE) {
    outlineSelected_ = true;
  } else if (role == ZONE_ROLE_GENERAL) {
    // General zones are not editable over a subdivided outline; a single-zone
    // mode left on by an earlier pick would otherwise let this zone be dragged.
    CShapeRef outline;
    // One split is enough: a 2 by 1 outline stops here, a 1 by 1 outline does not. The zone stays
    // in selectedWindow_, but this call does not highlight it.
    if (windowZones_.FindOutline(outline) && (outline->GetRows() > 1 || outline->GetCols() > 1)) {
      singleZone_ = false;
      return;
    }
  }
  windowZones_.Select(window);
  singleZone_ = true;
  // OnLButtonDown asks RulerTakesMouse first, so with ruler mode left on the zone would never get
  // the press.
  rulerMode_ = false;
}

void CVideoViewController::SelectRuler() {
  rulerMode_ = true;
  singleZone_ = false;
  windowRuler_->Select();
}

// Removes the highlight and the modes but keeps selectedWindow_ and selectedImage_, so the last
// zone is still remembered.
void CVideoViewController::DeselectAll() {
  windowRuler_->Deselect();
  if (selectedWindow_) selectedWindow_->SetSelected(false);
  singleZone_ = false;
  rulerMode_ = false;
  zoneGrabbed_ = false;
  rulerGrabbed_ = false;
}

bool CVideoViewController::DeleteShape(const std::string& name) {
  CShapeRef window;
  if (!windowZones_.FindByName(name, window)) return false;
  const int role = window->GetRole();
  CShapeRef image;
  imageZones_.FindByName(name, image);
  if (window == selectedWindow_ || (image && image == selectedImage_)) {
    // Nothing may keep pointing at a zone that left the lists.
    ResetSelectionAndGrabs();
  }
  if (image && image == lastImage_) lastImage_.Reset();
  if (window == drawing_) DropDrawingZone();
  windowZones_.Remove(window);
  if (image) imageZones_.Remove(image);
  if (windowZones_.GetSelected() == window) windowZones_.Select(CShapeRef());
  // NameNewShape accepts other zones only once an outline exists, so deleting the outline removes
  // them all. The lists are emptied before the parent is told.
  if (role == ZONE_ROLE_OUTLINE) {
    ClearShapes();
    Send(WM_OUTLINE_DELETED, 0, 0);
  }
  return true;
}

void CVideoViewController::BeginShape(int tool, COLORREF colour) {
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
      tool_ = TOOL_SELECT;
      return;
  }
  tool_ = tool;
  drawing_ = CShapeRef(zone);
  windowZones_.Add(drawing_);
  if (windowSizeKnown_) drawing_->SetFrameSize(windowWidth_, windowHeight_);
}

void CVideoViewController::DropDrawingZone() {
  if (drawing_) windowZones_.Remove(drawing_);
  drawing_.Reset();
  tool_ = TOOL_SELECT;
}

// --- mouse ------------------------------------------------------------------

void CVideoViewController::OnLButtonDown(int x, int y) {
  if (!enabled_ || !windowSizeKnown_) return;
  ClampPoint(x, y);
  if (tool_ != TOOL_SELECT) {
    if (drawing_ && !drawing_->IsClosed()) {
      // Both points start at the press, so later moves need to update only the second. For a
      // polygon this happens at each left press until the right button closes it.
      drawing_->SetFirstPoint(x, y);
      drawing_->SetSecondPoint(x, y);
    }
    return;
  }
  last_ = POINT{x, y};
  dragged_ = false;
  int handle = -1;
  if (RulerTakesMouse()) {
    if (windowRuler_->HitTest(x, y, &handle, &cursor_)) {
      rulerGrabbed_ = true;
      rulerHandle_ = handle;
      windowRuler_->Select();
      if (selectedWindow_) selectedWindow_->SetSelected(false);
    }
  } else if (singleZone_) {
    if (selectedWindow_ && selectedWindow_->HitTest(x, y, &handle, &cursor_)) {
      zoneGrabbed_ = true;
      zoneHandle_ = handle;
    }
  } else {
    CShapeRef hit;
    bool isOutline = false;
    // This branch selects but does not grab; a zone can be dragged only after SelectShape has
    // turned on single-zone mode.
    if (windowZones_.HitTest(x, y, hit, &handle, &isOutline, &cursor_)) {
      selectedWindow_ = hit;
      windowZones_.Select(hit);
      selectedImage_.Reset();
      imageZones_.FindByName(hit->GetName(), selectedImage_);
      windowRuler_->Deselect();
    } else if (selectedWindow_) {
      selectedWindow_->SetSelected(false);
    }
  }
}

void CVideoViewController::OnMouseMove(int x, int y, unsigned keyState) {
  if (!enabled_ || !windowSizeKnown_) return;
  ClampPoint(x, y);
  const bool leftDown = keyState & MK_LBUTTON;
  if (tool_ != TOOL_SELECT) {
    // A rectangle, ellipse or ring follows the mouse only with the left button alone: 0x1 passes,
    // 0x5 with Shift held does not. A polygon follows even with no button down.
    const bool rubberBand = tool_ == TOOL_POLYGON || keyState == MK_LBUTTON;
    if (rubberBand && drawing_ && !drawing_->IsClosed()) drawing_->SetSecondPoint(x, y);
    return;
  }
  // Both positions are clamped, so motion beyond the window's border adds no further offset.
  const bool moved = x != last_.x || y != last_.y;
  if (zoneGrabbed_ && selectedWindow_) {
    int handle = -1;
    // Run for the cursor alone; the drag goes on with zoneHandle_ from the press, even if the
    // pointer is now over another handle.
    selectedWindow_->HitTest(x, y, &handle, &cursor_);
    if (leftDown && moved) {
      // Dropping the grab before the message gives one refusal per press, since later moves no
      // longer get here.
      if (locked_) {
        zoneGrabbed_ = false;
        Send(WM_EDIT_REFUSED, 0, 0);
        return;
      }
      const Geometry before = GeometryOf(*selectedWindow_);
      if (zoneHandle_ == -1)
        selectedWindow_->Move(x - last_.x, y - last_.y);
      else
        selectedWindow_->DragHandle(x, y, zoneHandle_);
      // A move the frame refused changed nothing to copy back.
      if (!(GeometryOf(*selectedWindow_) == before)) dragged_ = true;
    }
  } else if (RulerTakesMouse() && rulerGrabbed_ && leftDown && moved) {
    if (locked_) {
      rulerGrabbed_ = false;
      Send(WM_EDIT_REFUSED, 0, 0);
      return;
    }
    const int x1 = windowRuler_->x1, x2 = windowRuler_->x2, ry = windowRuler_->y;
    if (rulerHandle_ == -1)
      windowRuler_->Move(x - last_.x, y - last_.y);
    else
      windowRuler_->DragHandle(rulerHandle_, x - last_.x);
    // A handle follows only x: a vertical motion changes nothing to copy back.
    if (windowRuler_->x1 != x1 || windowRuler_->x2 != x2 || windowRuler_->y != ry) dragged_ = true;
  } else if (!leftDown) {
    cursor_ = CursorKind::Arrow;
  }
  // Updated with each event so that the offsets are steps: x going 100, 103, 107 gives moves of 3
  // and 4, not 3 and 7.
  last_ = POINT{x, y};
}

void CVideoViewController::OnLButtonUp(int x, int y) {
  if (!enabled_ || !windowSizeKnown_) return;
  ClampPoint(x, y);
  if (tool_ == TOOL_RECT || tool_ == TOOL_ELLIPSE || tool_ == TOOL_RING) {
    if (drawing_) {
      drawing_->SetSecondPoint(x, y);
      drawing_->SetClosed(true);
      NameNewShape();
    }
    tool_ = TOOL_SELECT;
    return;
  }
  if (tool_ == TOOL_POLYGON) return;

  if (RulerTakesMouse()) {
    // Only a grabbed ruler was edited; while locked a drag was already refused.
    if (rulerGrabbed_ && !locked_) {
      if (dragged_ && platformRuler_)
        platformRuler_->SetScaled(windowRuler_->x1, windowRuler_->x2, windowRuler_->y, scaleX_);
      // Sent for a plain click on the ruler too, though then nothing was copied; WM_SHAPE_EDITED
      // below behaves the same way.
      Send(WM_RULER_MOVED, 0, 0);
    }
  } else if (zoneGrabbed_ && selectedWindow_ && !locked_) {
    if (dragged_ && selectedImage_)
      selectedImage_->CopyGeometryScaled(*selectedWindow_, scaleX_, scaleY_);
    const int role = selectedImage_ ? selectedImage_->GetRole() : selectedWindow_->GetRole();
    Send(WM_SHAPE_EDITED, static_cast<WPARAM>(role), 0);
  }
  zoneGrabbed_ = false;
  rulerGrabbed_ = false;
  dragged_ = false;
}

void CVideoViewController::OnRButtonDown(int x, int y) {
  if (!enabled_ || !windowSizeKnown_ || tool_ != TOOL_POLYGON) return;
  ClampPoint(x, y);
  if (drawing_) {
    drawing_->SetFirstPoint(x, y);
    drawing_->SetClosed(true);
    NameNewShape();
  }
  tool_ = TOOL_SELECT;
}

// --- naming -----------------------------------------------------------------

bool CVideoViewController::NameTaken(const std::string& name) const {
  for (const CShapeRef& zone : windowZones_.GetZones())
    if (zone != drawing_ && zone->GetName() == name) return true;
  // The outline's cells are zones of the platform too.
  CShapeRef outline;
  // Cells count only once the outline is split: a 2 by 3 grid adds six names to check, while a 1
  // by 1 outline's single cell adds none.
  if (imageZones_.FindOutline(outline))
    for (int r = 0; r < outline->GetRows(); ++r)
      for (int c = 0; c < outline->GetCols(); ++c)
        if ((outline->GetRows() > 1 || outline->GetCols() > 1) &&
            outline->GetCellName(r, c) == name)
          return true;
  return namer_ && namer_->IsNameTaken(name);
}

// Each refusal ends in DropDrawingZone, so the window list is not left holding a finished zone
// that has no image.
void CVideoViewController::NameNewShape() {
  // Kept because tool_ is reset before the outline message that depends on it.
  const int tool = tool_;
  CShapeRef zone = drawing_;
  std::string name;
  int role = ZONE_ROLE_GENERAL;
  if (!zone || !namer_ || !namer_->NameZone(name, role)) {
    DropDrawingZone();
    return;
  }
  CShapeRef outline;
  const bool hasOutline = windowZones_.FindOutline(outline);
  if (role == ZONE_ROLE_OUTLINE && hasOutline) {
    prompt_.MessageBox("平台轮廓图已经创建了, 不能重复创建!", "平台轮廓图", MB_OK | MB_ICONWARNING);
    DropDrawingZone();
    return;
  }
  if (role != ZONE_ROLE_OUTLINE && !hasOutline) {
    prompt_.MessageBox("请先创建平台轮廓图", "平台轮廓图", MB_OK);
    DropDrawingZone();
    return;
  }
  if (NameTaken(name)) {
    prompt_.MessageBox("不能为两个图元取同样的名字!", "图元命名", MB_OK);
    DropDrawingZone();
    return;
  }
  // Name and role are set before cloning so that the image zone carries them too; the message
  // below reads the name from the image.
  zone->SetName(name);
  zone->SetRole(role);
  CShapeRef image = CShape::Clone(zone, 1.0f / scaleX_, 1.0f / scaleY_);
  image->SetFrameSize(sourceWidth_, sourceHeight_);
  imageZones_.Add(image);
  lastImage_ = image;
  // Released before the messages: if the parent starts another shape while handling them,
  // BeginShape would otherwise drop this finished zone.
  drawing_.Reset();
  tool_ = TOOL_SELECT;

  // The parameter is a bare pointer into the image zone's name, good only while that string lives
  // unchanged; a receiver that keeps the name must copy it.
  Send(WM_SHAPE_NAMED, static_cast<WPARAM>(role),
       reinterpret_cast<LPARAM>(image->GetName().c_str()));
  if (role == ZONE_ROLE_OUTLINE) {
    // A rectangle is reported as 2, an ellipse as 1 rather than its tool value 3, and a ring or
    // polygon as 0.
    const LPARAM kind = tool == TOOL_RECT ? 2 : tool == TOOL_ELLIPSE ? 1 : 0;
    Send(WM_OUTLINE_DRAWN, 0, kind);
  }
}

// --- drawing ----------------------------------------------------------------

void CVideoViewController::DrawOverlay(IZonePainter& painter) const {
  if (showZones_ && !windowZones_.IsEmpty()) windowZones_.DrawAll(painter);
  if (showRuler_) windowRuler_->Draw(painter);
}

}  // namespace kestrova

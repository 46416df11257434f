// CMyVideoDisplayWindow: the arena video view. Shows each frame stretched to the
// window with the platform's zones and ruler over it and passes the mouse to
// CVideoViewController, which holds all of the view's logic and sends the
// messages to the parent page.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "view/video_view_controller.h"

namespace kestrova {

class CMyVideoDisplayWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr COLORREF kBorderColour = RGB(156, 238, 232);

  explicit CMyVideoDisplayWindow(IPrompt& prompt, IMessageTarget* parent = nullptr,
                                 IZoneNamer* namer = nullptr, QWidget* parentWidget = nullptr);

  CVideoViewController& Controller() { return controller_; }
  const CVideoViewController& Controller() const { return controller_; }

  void SetRuler(const CRulerRef& ruler) { controller_.SetRuler(ruler); }
  void SetWindowSize(int width, int height) { controller_.SetWindowSize(width, height); }
  void SetSourceSize(int width, int height) { controller_.SetSourceSize(width, height); }
  // frame: width x height 24-bit BGR pixels, top row first, rows not padded.
  // caption 1 writes the analysing notice over it.
  void ShowFrame(const std::uint8_t* frame, int width, int height, int caption);
  bool AddShape(const CShapeRef& zone);
  void ClearShapes();
  bool GetOutline(CShapeRef& out) const { return controller_.GetOutline(out); }
  bool HasShape(const std::string& name, CShapeRef& out) const {
    return controller_.HasShape(name, out);
  }
  void SubdivideOutline(int rows, int cols, const std::vector<std::string>& names);
  void SelectShape(const std::string& name);
  void SelectRuler();
  void DeselectAll();
  bool DeleteShape(const std::string& name);
  void BeginShape(int tool, COLORREF colour) { controller_.BeginShape(tool, colour); }
  void SetLocked(bool locked) { controller_.SetLocked(locked); }
  void SetShowZones(bool show);
  void SetShowRuler(bool show);

  // What the window shows: the last frame, the zones, the ruler and the notice.
  QImage Compose() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void AfterMouse();

  CVideoViewController controller_;
  QImage frame_;
  bool caption_ = false;
};

}  // namespace kestrova

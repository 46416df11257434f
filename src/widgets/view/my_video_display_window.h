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

#include "widgets/view/video_view_controller.h"

namespace kestrova {

class CMyVideoDisplayWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr COLORREF kBorderColour = RGB(156, 238, 232);

  explicit CMyVideoDisplayWindow(IPrompt& prompt, IMessageTarget* parent = nullptr,
                                 IZoneNamer* namer = nullptr, QWidget* parentWidget = nullptr);

  CVideoViewController& Controller() { return m_controller; }
  const CVideoViewController& Controller() const { return m_controller; }

  void SetRuler(const CRulerRef& ruler) { m_controller.SetRuler(ruler); }
  void SetWindowSize(int width, int height) { m_controller.SetWindowSize(width, height); }
  void SetSourceSize(int width, int height) { m_controller.SetSourceSize(width, height); }
  // frame: width x height 24-bit BGR pixels, top row first, rows not padded.
  // caption 1 writes the analysing notice over it.
  void ShowFrame(const std::uint8_t* frame, int width, int height, int caption);
  bool AddShape(const CShapeRef& zone);
  void ClearShapes();
  bool GetOutline(CShapeRef& out) const { return m_controller.GetOutline(out); }
  bool HasShape(const std::string& name, CShapeRef& out) const {
    return m_controller.HasShape(name, out);
  }
  void SubdivideOutline(int rows, int cols, const std::vector<std::string>& names);
  void SelectShape(const std::string& name);
  void SelectRuler();
  void DeselectAll();
  bool DeleteShape(const std::string& name);
  void BeginShape(int tool, COLORREF colour);
  void SetLocked(bool locked) { m_controller.SetLocked(locked); }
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
  // Puts the tool's hint in the window's status bar when it changed.
  void ShowToolHint();
  void PutHint(const std::string& hint);

  CVideoViewController m_controller;
  QImage m_frame;
  bool m_caption = false;
  std::string m_hint;  // the hint last put in the status bar
};

}  // namespace kestrova

// The main window: the title and the four page tabs. The pages are still empty
// stand-ins and stay disabled until an experiment is created or opened.
#pragma once

#include <QMainWindow>

class QTabWidget;

namespace kestrova {

inline constexpr const char* kMainTitle = "Kestrova   Tarvisk";

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(QWidget* parent = nullptr);

  QTabWidget* Tabs() const { return tabs_; }
  void EnablePages(bool enable);

 private:
  QTabWidget* tabs_ = nullptr;
};

}  // namespace kestrova

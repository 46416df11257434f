#include "app/main_frame.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

namespace kestrova {

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), tabs_(new QTabWidget(this)) {
  setWindowTitle(QString::fromUtf8(kMainTitle));
  for (const char* title : {"实验设计", "实验设置", "采集分析", "数据管理"}) {
    auto* page = new QWidget(tabs_);
    tabs_->addTab(page, QString::fromUtf8(title));
  }
  setCentralWidget(tabs_);
  EnablePages(false);
  resize(1024, 768);
}

void CMainFrame::EnablePages(bool enable) {
  for (int i = 0; i < tabs_->count(); ++i) {
    tabs_->setTabEnabled(i, enable);
    tabs_->widget(i)->setEnabled(enable);
  }
  // With every tab disabled Qt leaves the last one drawn as current; show the
  // strip greyed from the first page instead.
  tabs_->tabBar()->setEnabled(enable);
  if (!enable) tabs_->setCurrentIndex(0);
}

}  // namespace kestrova

#include "app/kestrova_app.h"

#include <QApplication>

#include "app/app_font.h"
#include "app/main_frame.h"

namespace kestrova {

int RunKestrova(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kestrova"));
  ApplyApplicationFont();
  CMainFrame frame;
  frame.showMaximized();
  return QApplication::exec();
}

}  // namespace kestrova

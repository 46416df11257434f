// The one offscreen application of the workbench benchmarks' process.
#pragma once

#include <QApplication>

namespace kestrova::bench {

inline QApplication& OffscreenApp() {
  static int argc = 1;
  static char name[] = "bench_workbench";
  static char* argv[] = {name, nullptr};
  // Another benchmark file of the process may have made it already.
  static QApplication* app = [] {
    if (auto* made = qobject_cast<QApplication*>(QCoreApplication::instance())) return made;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace kestrova::bench

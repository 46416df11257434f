// An empty page standing in for one that is not built yet: it shows its title
// and answers every message with 0.
#pragma once

#include <QWidget>

#include "core/platform/window_messages.h"

namespace kestrova {

class CStandInPage : public QWidget, public IMessageTarget {
  Q_OBJECT

 public:
  CStandInPage(const QString& title, QWidget* parent = nullptr);
  LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace kestrova

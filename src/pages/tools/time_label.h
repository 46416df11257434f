// The stopwatch's time display: its text centred on a box of one colour with a
// thin black frame, in a large font.
#pragma once

#include <QWidget>

#include "pages/tools/log_font.h"

namespace kestrova {

class CTimeLabel : public QWidget {
  Q_OBJECT

 public:
  explicit CTimeLabel(QWidget* parent = nullptr);

  // Stores the text; the caller repaints.
  void SetText(const QString& text) { m_strText = text; }
  const QString& GetText() const { return m_strText; }
  const CLogFont& GetLogFont() const { return m_font; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_strText;
  QColor m_background = Qt::white;
  QColor m_textColour = Qt::black;
  CLogFont m_font;
};

}  // namespace kestrova

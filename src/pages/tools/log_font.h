// A font kept as its logical description, so one field (height, width) can be
// changed and the font made again. A face the machine lacks ("黑体" on Linux) is
// mapped to an installed Simplified Chinese family.
#pragma once

#include <QFont>
#include <QString>

namespace kestrova {

class CLogFont {
 public:
  struct LogFont {
    int height = -12;  // pixels; negative: character height, positive: cell height
    int width = 0;     // average character width in pixels, 0 for the face's own
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString faceName;
  };

  explicit CLogFont(const QString& faceName);

  // Each makes the font again and answers the old value.
  int SetHeight(int height);
  int SetWidth(int width);

  const LogFont& GetLogFont() const { return m_logFont; }
  const QFont& GetFont() const { return m_font; }

  // The face itself when installed, else a Simplified Chinese family.
  static QString InstalledFamily(const QString& faceName);

 private:
  void MakeFont();

  LogFont m_logFont;
  QFont m_font;
};

}  // namespace kestrova

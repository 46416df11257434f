/*
 * Answers requests for messages, files, folders and colours with modal Qt dialogs, converting
 * between the callers' UTF-8 strings and Win32-style constants and Qt's own types. Each call opens
 * its dialog over m_parent, blocks until the user closes it and hands back the result. A cancelled
 * file or folder dialog comes back as an empty string, a cancelled colour dialog as false.
 */
#include "app/qt_prompt.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace kestrova {
namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// "excel file(*.xls)" is already in Qt's filter form; several filters may be
// separated by '|' in the old style.
QString Filter(const std::string& filter) {
  // Qt separates filters with two semicolons, so "a(*.x)|b(*.y)" becomes "a(*.x);;b(*.y)"; a
  // single filter passes through unchanged.
  QString f = Q(filter);
  f.replace(QLatin1Char('|'), QStringLiteral(";;"));
  return f;
}

// Characters after which a break reads naturally in a path or a long name.
bool BreaksAfter(QChar c) {
  return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('_') ||
         c == QLatin1Char('-') || c == QLatin1Char('.');
}

}  // namespace

QString CQtPrompt::Breakable(const QString& text) {
  // Runs of Latin letters and digits have no break of their own; CJK text
  // and spaces do.
  constexpr int kLongestRun = 32;
  const QChar kZeroWidthSpace(0x200B);
  QString out;
  out.reserve(text.size() + text.size() / 8);
  int run = 0;
  for (const QChar c : text) {
    out += c;
    if (c.isSpace() || c.unicode() >= 0x2E80) {
      run = 0;
    } else if (BreaksAfter(c) || ++run >= kLongestRun) {
      // The run counts characters since the last break and a separator restarts it. A name of 70
      // letters gets breaks after the 32nd and the 64th, while "ab/cd" gets one after the slash.
      out += kZeroWidthSpace;
      run = 0;
    }
  }
  return out;
}

int CQtPrompt::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  QMessageBox box(m_parent);
  // Without this Qt guesses the format, and a text holding something like a tag would be shown as
  // rich text.
  box.setTextFormat(Qt::PlainText);
  box.setText(Breakable(Q(text)));
  box.setWindowTitle(Q(caption.empty() ? std::string(kAppCaption) : caption));
  // The icon and the button set share one number: bits 4 to 7 choose the icon, bits 0 to 3 the
  // buttons. An unknown icon shows none, an unknown button set falls back to a single OK.
  switch (type & 0xF0) {
    case MB_ICONERROR:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONWARNING:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONINFORMATION:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  switch (type & 0xF) {
    case MB_YESNO:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MB_YESNOCANCEL:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case MB_OKCANCEL:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    default:
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  // Escape or the window's close button counts as Cancel, or as No in a yes/no box, so those also
  // arrive here as a button.
  switch (box.exec()) {
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::No:
      return IDNO;
    case QMessageBox::Cancel:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

std::string CQtPrompt::GetOpenFileName(const std::string& folder, const std::string& filter) {
  return S(QFileDialog::getOpenFileName(m_parent, QString(), Q(folder), Filter(filter)));
}

std::string CQtPrompt::GetOpenFileNameEx(const std::string& title, const std::string& folder,
                                         const std::string& filter) {
  return S(QFileDialog::getOpenFileName(m_parent, Q(title), Q(folder), Filter(filter)));
}

std::string CQtPrompt::GetSaveFileName(const std::string& folder, const std::string& fileName,
                                       const std::string& filter) {
  QString start = Q(folder);
  if (!fileName.empty()) start += QLatin1Char('/') + Q(fileName);
  return S(QFileDialog::getSaveFileName(m_parent, QString(), start, Filter(filter)));
}

std::string CQtPrompt::GetSaveFileNameEx(const std::string& title, const std::string& folder,
                                         const std::string& fileName, const std::string& filter,
                                         const std::string& defaultExtension) {
  QString start = Q(folder);
  if (!fileName.empty()) start += QLatin1Char('/') + Q(fileName);
  // The static getSaveFileName() takes no default suffix, so this variant needs a dialog object of
  // its own.
  QFileDialog dialog(m_parent, Q(title), start, Filter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The dialog adds the suffix before it asks about overwriting.
  dialog.setDefaultSuffix(Q(defaultExtension));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return S(dialog.selectedFiles().front());
}

std::string CQtPrompt::BrowseForFolder(const std::string& title, const std::string& folder) {
  return S(QFileDialog::getExistingDirectory(m_parent, Q(title), Q(folder)));
}

bool CQtPrompt::ChooseColor(COLORREF& colour) {
  QColor initial(GetRValue(colour), GetGValue(colour), GetBValue(colour));
  QColor c = QColorDialog::getColor(initial, m_parent);
  // An invalid colour is how Qt reports Cancel; the caller's colour then keeps its value.
  if (!c.isValid()) return false;
  colour = RGB(c.red(), c.green(), c.blue());
  return true;
}

}  // namespace kestrova

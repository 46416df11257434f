// IPrompt on Qt's modal dialogs, for the running program.
#pragma once

#include <QString>

#include "core/platform/prompt.h"

class QWidget;

namespace kestrova {

class CQtPrompt : public IPrompt {
 public:
  explicit CQtPrompt(QWidget* parent = nullptr) : m_parent(parent) {}

  int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
  std::string GetOpenFileName(const std::string& folder, const std::string& filter) override;
  std::string GetOpenFileNameEx(const std::string& title, const std::string& folder,
                                const std::string& filter) override;
  std::string GetSaveFileName(const std::string& folder, const std::string& fileName,
                              const std::string& filter) override;
  std::string GetSaveFileNameEx(const std::string& title, const std::string& folder,
                                const std::string& fileName, const std::string& filter,
                                const std::string& defaultExtension) override;
  std::string BrowseForFolder(const std::string& title, const std::string& folder = {}) override;
  bool ChooseColor(COLORREF& colour) override;

  void SetParent(QWidget* parent) { m_parent = parent; }

  // The text with a zero-width break after every path separator and within
  // every long run that offers none, so a box wraps a long path or name
  // instead of growing wider than the screen.
  static QString Breakable(const QString& text);

 private:
  QWidget* m_parent;
};

}  // namespace kestrova

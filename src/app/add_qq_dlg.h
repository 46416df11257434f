// The invitation to the users' discussion group: a fixed text, 确定 and 取消.
#pragma once

#include <QDialog>

namespace kestrova {

class CAddQQDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kText =
      "欢迎加入Kestrova用户讨论群,与其他研究人员交流实验设计、视频采集和数据分析的经验。";

  explicit CAddQQDlg(QWidget* parent = nullptr);
};

}  // namespace kestrova

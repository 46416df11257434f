/*
 * Lists the video sources in a combo box and reports the user's choice to the message target. File
 * items and camera items differ only by position: the last item is the file, and an earlier index
 * is sent as the camera number.
 */
#include "pages/workbench/video_source_dlg.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "core/platform/message_payload.h"
#include "core/platform/prompt.h"

namespace kestrova {

CVideoSourceDlg::CVideoSourceDlg(IPrompt& prompt, IMessageTarget* target, int videoSourceType,
                                 const std::vector<std::string>& cameraNames, QWidget* parent)
    : CSettingsPage(IDD, target, parent), m_prompt(prompt) {
  AddText(QStringLiteral("选择视频源: 摄像机或视频文件"));
  m_pCombo = new QComboBox(this);
  m_pCombo->setObjectName(ControlName(1056));
  if (cameraNames.empty()) {
    // Without names one general item still stands at index 0, so the file item stays last.
    m_pCombo->addItem(QStringLiteral("打开摄像机"));
  } else {
    for (const std::string& name : cameraNames)
      m_pCombo->addItem(QStringLiteral("摄像机:") + QString::fromStdString(name));
  }
  m_pCombo->addItem(QStringLiteral("打开视频文件"));
  // With two cameras the file item is index 2, and a nonzero source type selects it.
  m_nChosen = videoSourceType == 0 ? 0 : m_pCombo->count() - 1;
  m_pCombo->setCurrentIndex(m_nChosen);
  Form()->addWidget(m_pCombo);
  Form()->addStretch(1);
  // activated fires on user action only, so setCurrentIndex in the handler does not call it again.
  connect(m_pCombo, &QComboBox::activated, this, [this](int index) { OnSelChange(index); });
}

void CVideoSourceDlg::OnSelChange(int index) {
  if (index < 0) return;
  if (index == m_pCombo->count() - 1) {
    const std::string path = m_prompt.GetOpenFileName("", "avi file(*.avi)");
    if (path.empty()) {
      // Nothing was chosen: the list goes back to the source that is open.
      m_pCombo->setCurrentIndex(m_nChosen);
      return;
    }
    m_nChosen = index;
    m_path = path;
    Send(WM_VIDEO_SOURCE_CHOSEN, 1, PackPayload<WM_VIDEO_SOURCE_CHOSEN>(m_path.c_str()));
    return;
  }
  m_nChosen = index;
  Send(WM_VIDEO_SOURCE_CHOSEN, 0, index);
}

}  // namespace kestrova

/*
 * Shows how far a batch has come and refuses to close until it is finished. The code running the
 * batch calls Step and AddLine; both ways of closing, reject() and closeEvent(), ask RefuseClose.
 */
#include "pages/acquisition/batch_process_progress_dlg.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/platform/prompt.h"
#include "pages/acquisition/acquisition_dialog_icons.h"

namespace kestrova {

CBatchProcessProgressDlg::CBatchProcessProgressDlg(int total, IPrompt& prompt, QWidget* parent)
    : QDialog(parent), m_prompt(prompt), m_nTotal(total) {
  setWindowTitle(QString::fromUtf8("批处理录像进度"));
  setWindowIcon(CAcquisitionDialogIcons::Icon(CAcquisitionDialogIcons::kBatchProgress));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  m_pBar = new QProgressBar(this);
  // A total of 0 makes Qt show a busy bar, and IsDone() is true from the start.
  m_pBar->setRange(0, total);
  m_pBar->setValue(0);
  m_pCount = new QLabel(QString("0/%1").arg(total), this);
  m_pLog = new QListWidget(this);
  m_pLog->setMinimumSize(720, 240);
  layout->addWidget(m_pBar);
  layout->addWidget(m_pCount);
  layout->addWidget(m_pLog);
}

void CBatchProcessProgressDlg::AddLine(const std::string& text) {
  m_pLog->addItem(QString::fromStdString(text));
  m_pLog->scrollToBottom();
}

void CBatchProcessProgressDlg::Step() {
  // Capped, so an extra call after 3/3 still shows 3/3.
  if (m_nDone < m_nTotal) ++m_nDone;
  m_pBar->setValue(m_nDone);
  m_pCount->setText(QString("%1/%2").arg(m_nDone).arg(m_nTotal));
}

bool CBatchProcessProgressDlg::RefuseClose() {
  if (IsDone()) return false;
  m_prompt.MessageBox("正在批处理测试录像,不能中断操作...", "提示", MB_OK | MB_ICONWARNING);
  return true;
}

// Escape arrives here without a close event, so it needs its own check.
void CBatchProcessProgressDlg::reject() {
  if (!RefuseClose()) QDialog::reject();
}

void CBatchProcessProgressDlg::closeEvent(QCloseEvent* event) {
  if (RefuseClose()) {
    event->ignore();
    return;
  }
  // QDialog's handler calls reject() in turn, which passes because the batch is done.
  QDialog::closeEvent(event);
}

}  // namespace kestrova

#include "pages/results/grid_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/excel/excel_workbook.h"
#include "core/platform/number_text.h"
#include "core/platform/prompt.h"
#include "core/platform/text_codec.h"
#include "widgets/controls/grid_model.h"

namespace kestrova {
namespace {

constexpr const char* kCaption = "导出EXCEL表";

// Why a write may have failed, in words a user can act on.
std::string FailureReason(const std::string& path, int error) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return "文件夹不存在";
  // The workbook is written beside the target under another name first, so a
  // folder where no new file can be made fails even for a writable file.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return "文件夹中不能新建文件";
  if (error == ENOSPC) return "磁盘空间不足";
  if (error != 0) return std::strerror(error);
  return "写入文件失败";
}

// A file the user marked read-only (no write bit at all, which even root's
// access() would not report) or may not write.
bool IsReadOnly(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace

CGridExport::Result CGridExport::ExportGridToExcel(const CGridModel& grid, const std::string& path,
                                                   IPrompt& prompt) {
  const int rows = grid.GetUsedRowCount();
  const int cols = grid.GetColumnCount();
  if (cols > kMaxColumns) {
    prompt.MessageBox(
        "当前表格有" + FormatInt(cols) + "列,而EXCEL最多只支持255列,请适当筛选备选指标项!",
        kCaption, MB_OK | MB_ICONWARNING);
    return kRefused;
  }
  if (rows > kMaxRows) {
    prompt.MessageBox(
        "当前表格有" + FormatInt(rows) + "行,而EXCEL最多只支持65536行,请减少时间分段或轨迹!",
        kCaption, MB_OK | MB_ICONWARNING);
    return kRefused;
  }
  if (rows <= 0 && cols <= 0) return kNothing;

  if (IsReadOnly(path)) {
    prompt.MessageBox("文件\"" + path + "\"是只读文件,不能覆盖,请另选文件名", kCaption,
                      MB_OK | MB_ICONWARNING);
    return kRefused;
  }

  CExcelWorkbook workbook;
  workbook.New(1);
  CExcelSheet* sheet = workbook.GetSheet(0);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const std::string text = grid.GetItemText(r, c);
      if (text.empty()) continue;
      const auto wide = Utf8ToUtf16(text);
      CExcelCell* cell = sheet->Cell(r, c);
      if (wide && cell != nullptr) cell->SetWString(*wide);
    }
  }
  errno = 0;
  if (!workbook.SaveAs(path)) {
    const int error = errno;
    prompt.MessageBox("表格导出失败: " + FailureReason(path, error), kCaption,
                      MB_OK | MB_ICONERROR);
    return kFailed;
  }
  prompt.MessageBox("表格导出成功", "导出指标", MB_OK | MB_ICONINFORMATION);
  return kWritten;
}

}  // namespace kestrova

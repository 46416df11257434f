// The result grid written into the one worksheet of an Excel 97-2003 workbook,
// every cell as the text the grid shows. The used rows and every column go;
// more than a sheet holds is refused with a message and nothing is written, as
// is an existing file that may not be written (read-only is how a user keeps a
// file). A failed write says why; a file already at the path stays untouched.
#pragma once

#include <string>

namespace kestrova {

class CGridModel;
class IPrompt;

class CGridExport {
 public:
  static constexpr int kMaxColumns = 255;
  static constexpr int kMaxRows = 65536;

  enum Result { kWritten, kNothing, kRefused, kFailed };

  static Result ExportGridToExcel(const CGridModel& grid, const std::string& path, IPrompt& prompt);
};

}  // namespace kestrova

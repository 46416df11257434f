/*
 * Supplies the tab titles and builds the page window that belongs to each tab index.
 */
#include "app/page_factory.h"

#include "pages/acquisition/track_analyze_form.h"
#include "pages/design/new_expr_form.h"
#include "pages/results/data_management.h"
#include "pages/workbench/expr_platform.h"

namespace kestrova {

// The index is checked before the table is read; outside 0 to 3 the title is an empty string, not
// null.
const char* PageTitle(int index) {
  static const char* const titles[kPageCount] = {"实验设计", "实验设置", "采集分析", "数据管理"};
  return index >= 0 && index < kPageCount ? titles[index] : "";
}

// The same page object fills both members of the returned PageWindow. The order of the tests has
// no effect, since each index matches one at most.
PageWindow CreatePage(int index, QWidget* parent, CAppContext& context) {
  if (index == 0) {
    auto* page = new CNewExprForm(context, parent);
    return {page, page};
  }
  if (index == 1) {
    auto* page = new CExprPlatform(context, parent);
    return {page, page};
  }
  if (index == 3) {
    auto* page = new CDataManagement(context, parent);
    return {page, page};
  }
  if (index == 2) {
    auto* page = new CTrackAnalyzeForm(context, parent);
    return {page, page};
  }
  return {};
}

}  // namespace kestrova

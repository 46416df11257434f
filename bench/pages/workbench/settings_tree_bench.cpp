// Building the settings tree with every page for a platform of 40 zones, 10
// interest zones, 5 attribute fields and a trigger (the source is a missing
// file, so opening it costs next to nothing).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "core/model/ellipse_shape.h"
#include "core/model/event_option.h"
#include "core/model/platform_setting.h"
#include "core/model/rect_shape.h"
#include "core/platform/scripted_prompt.h"
#include "pages/shared/app_context.h"
#include "pages/workbench/expr_platform.h"

#include "pages/workbench/offscreen_app.h"

namespace kestrova {
namespace {

// Stands in for a heavily configured platform. The shapes, fields and trigger exist only to give
// the tree many pages to build.
std::unique_ptr<CPlatformSetting> MakeBusyPlatform() {
  auto p = std::make_unique<CPlatformSetting>();
  p->SetName("繁忙平台");
  p->VideoSourceType = 1;
  p->SetVideoFilePath("/nonexistent/arena.avi");
  auto zone = [](CShape* raw, const std::string& name, int role) {
    CShapeRef z(raw);
    z->SetName(name);
    z->SetRole(role);
    return z;
  };
  p->SetOutline(zone(new CRectShape(RGB(255, 0, 0), 5, 5, 634, 474), "外框", 0));
  for (int i = 0; i < 40; ++i) {
    // Eight zones to a row, five rows. Zone 9 falls in column 1 of row 1, at x = 86 and y = 100;
    // zone 39, the last, ends at 602, 440, still inside the outline.
    const int x = 10 + (i % 8) * 76, y = 10 + (i / 8) * 90;
    p->AddGeneralZone(
        zone(new CRectShape(RGB(0, 0, 255), x, y, x + 60, y + 70), "区域" + std::to_string(i), 1));
  }
  for (int i = 0; i < 10; ++i)
    p->AddInterestZone(zone(new CEllipseShape(RGB(0, 255, 0), 20 + i * 60, 400, 50 + i * 60, 430),
                            "兴趣" + std::to_string(i), 5));
  for (int i = 0; i < 5; ++i) p->AddAnimalField("属性" + std::to_string(i), i % 2, "", "");
  p->SetTrigger(std::make_unique<CEventOption>("到达", "区域0", 5));
  return p;
}

void BM_BuildSettingsTreeWithPages(benchmark::State& state) {
  bench::OffscreenApp();
  CScriptedPrompt prompt;
  CAppContext context;
  context.m_pPrompt = &prompt;
  context.m_pPlatformSetting = MakeBusyPlatform();
  {
    // The page is built on the context, so this inner scope destroys it before the platform and
    // the prompt are taken out of the context below.
    auto page = std::make_unique<CExprPlatform>(context);
    page->resize(1280, 720);
    for (auto _ : state) {
      page->BuildSettingsTree();
      prompt.Clear();
    }
    // The sum is 63, and the 5 and the 1 match the attribute fields and the trigger. The check
    // runs after the loop, outside the timing, and sees the registry as the last build left it.
    if (page->Registry().GetCount() < 16 + 41 + 5 + 1)
      state.SkipWithError("the tree lacks pages for the zones, fields or trigger");
  }
  context.m_pPlatformSetting.reset();
  context.m_pPrompt = nullptr;
}
BENCHMARK(BM_BuildSettingsTreeWithPages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova

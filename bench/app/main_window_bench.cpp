// The main window at work over the bench user's database (200 stored tracks,
// 10 stored platforms): opening the experiment of 200 tracks through the
// experiment commands (its file chosen, WM_EXPERIMENT_OPENED handled by the
// four real pages, the results grid rebuilt), and switching between the four
// tabs by clicks on the tab strip, each page shown and painted, and quitting. Open is timed
// with the status bar's progress animation (ten steps of 50 ms, part of what
// the user waits for) and without it, which leaves the work itself.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QTreeWidgetItemIterator>
#include <memory>
#include <string>
#include <vector>

#include "app/bench_program.h"
#include "app/main_frame.h"
#include "app/shared_gdi_objects.h"
#include "core/platform/scripted_prompt.h"
#include "core/storage/experiment.h"
#include "core/tracks/track_manager.h"
#include "pages/acquisition/track_analyze_form.h"
#include "pages/results/data_management.h"
#include "pages/shared/app_context.h"
#include "widgets/controls/grid_ctrl.h"
#include "widgets/controls/tree_ctrl_x.h"
#include "widgets/tabs/tab_wnd.h"

namespace kestrova {
namespace {

using bench::kStoredTracks;

// Counts the paints a page gets.
class CPaintCounter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
  int paints = 0;
};

// Whether the opened experiment's 200 tracks are listed on the acquisition
// page and the results grid has a row for each.
bool TracksListed(const CAppContext& context) {
  if (context.m_nExperimentMode != kExperimentOpened || !context.m_pTrackManager ||
      context.m_pTrackManager->GetTrackCount() != kStoredTracks)
    return false;
  auto* acquisition =
      context.m_pTrackAnalyzeFormTab
          ? dynamic_cast<CTrackAnalyzeForm*>(context.m_pTrackAnalyzeFormTab->GetWidget())
          : nullptr;
  auto* results = context.m_pDataManagementTab
                      ? dynamic_cast<CDataManagement*>(context.m_pDataManagementTab->GetWidget())
                      : nullptr;
  if (!acquisition || !results || !results->Grid()) return false;
  int listed = 0;
  for (QTreeWidgetItemIterator it(acquisition->Tree()); *it; ++it)
    if (context.m_pTrackManager->FindTrack((*it)->text(0).toStdString())) ++listed;
  return listed == kStoredTracks && results->Grid()->GetRowCount() > kStoredTracks;
}

// Opens the bench experiment in a fresh main window; the window is shown and
// painted first, outside the timing.
std::unique_ptr<CMainFrame> StartAndOpen(CAppContext& context, CScriptedPrompt& prompt,
                                         const bench::BenchUser& user, bool animation,
                                         benchmark::State* timed) {
  std::unique_ptr<CMainFrame> frame = bench::StartMainWindow(context, prompt, user);
  QApplication::processEvents();
  if (!animation) frame->Commands().SetProgressAnimation({});
  prompt.paths.push_back(user.experimentFile.string());
  if (timed) timed->ResumeTiming();
  frame->OnOpenExperiment();
  QApplication::processEvents();
  if (timed) timed->PauseTiming();
  return frame;
}

void BM_OpenExperiment200Tracks(benchmark::State& state) {
  bench::ProgramBench program;
  CScriptedPrompt& prompt = program.prompt;
  const bench::BenchUser& user = program.user;
  CAppContext& context = program.context;
  bool checked = false;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CMainFrame> frame =
        StartAndOpen(context, prompt, user, state.range(0) != 0, &state);
    if (!checked) {
      checked = true;
      if (!TracksListed(context)) state.SkipWithError("the experiment's 200 tracks are not listed");
    }
    bench::StopMainWindow(context, frame);
    state.ResumeTiming();
  }
  DeleteSharedGdiObjects(context);
}
BENCHMARK(BM_OpenExperiment200Tracks)
    ->ArgName("animation")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Quitting after the experiment of 200 tracks was opened: the close question
// answered Yes, then exit's deletions (the window with its four pages, the
// shared objects with the database). With "saving" the tracks and platform
// count as changed, so the close also saves the experiment, with the status
// bar's progress shown as the user sees it.
void BM_QuitAfterOpen200Tracks(benchmark::State& state) {
  bench::ProgramBench program;
  CScriptedPrompt& prompt = program.prompt;
  const bench::BenchUser& user = program.user;
  CAppContext& context = program.context;
  const bool saving = state.range(0) != 0;
  bool listed = true, closed = true;
  std::vector<std::string> shown;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CMainFrame> frame = StartAndOpen(context, prompt, user, true, nullptr);
    listed = listed && TracksListed(context);
    prompt.Clear();
    prompt.answers = {IDYES, IDYES};
    if (saving) {
      context.m_pExperiment->SetName("基准实验");  // a save needs a name
      context.m_nModifiedFlags = kModifiedTracks | kModifiedPlatform;
    }
    state.ResumeTiming();
    closed = frame->Commands().OnClose() && closed;
    bench::StopMainWindow(context, frame);
    state.PauseTiming();
    shown.clear();
    for (const auto& box : prompt.shown) shown.push_back(box.text);
    state.ResumeTiming();
  }
  DeleteSharedGdiObjects(context);
  // Close question, then (saving) the save question and nothing else.
  if (!listed) state.SkipWithError("the experiment's 200 tracks are not listed");
  if (!closed) state.SkipWithError("the window did not close");
  if (shown.size() != (saving ? 2u : 1u)) state.SkipWithError(("asked: " + shown.back()).c_str());
}
BENCHMARK(BM_QuitAfterOpen200Tracks)
    ->ArgName("saving")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A left click on the tab's label in the strip.
void ClickTab(TTabWnd& tabs, const QPoint& at) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(tabs.mapToGlobal(at)),
                    Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(&tabs, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(tabs.mapToGlobal(at)),
                      Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(&tabs, &release);
}

// One iteration is a round of four switches from the design page: the
// workbench, acquisition and results pages, and back. The first round in a
// window shows each page for the first time; later rounds show them again.
void BM_SwitchFourTabs(benchmark::State& state) {
  bench::ProgramBench program;
  CScriptedPrompt& prompt = program.prompt;
  const bench::BenchUser& user = program.user;
  CAppContext& context = program.context;
  const bool firstRound = state.range(0) != 0;
  std::unique_ptr<CMainFrame> frame;
  std::vector<QPoint> labels;
  std::vector<std::unique_ptr<CPaintCounter>> counters;
  auto start = [&] {
    frame = StartAndOpen(context, prompt, user, false, nullptr);
    TTabWnd& tabs = *frame->TabWnd();
    labels.clear();
    counters.clear();
    for (int tab = 0; tab < tabs.GetTabCount(); ++tab) {
      for (int x = 0; x < tabs.width(); ++x) {
        if (tabs.HitTest(x, TTabWnd::kStripHeight / 2) == tab) {
          labels.emplace_back(x + TTabWnd::kLabelWidth / 2, TTabWnd::kStripHeight / 2);
          break;
        }
      }
      counters.push_back(std::make_unique<CPaintCounter>());
      tabs.GetTab(tab)->view->installEventFilter(counters.back().get());
    }
  };
  start();
  if (labels.size() != 4u) {
    state.SkipWithError("the tab strip does not hold four tabs");
    bench::StopMainWindow(context, frame);
    return;
  }
  bool checked = false;
  for (auto _ : state) {
    if (firstRound && checked) {
      state.PauseTiming();
      bench::StopMainWindow(context, frame);
      start();
      state.ResumeTiming();
    }
    for (int tab : {1, 2, 3, 0}) {
      const int paintsBefore = counters[tab]->paints;
      ClickTab(*frame->TabWnd(), labels[tab]);
      QApplication::processEvents();
      if (!checked) {
        QWidget* page = frame->TabWnd()->GetTab(tab)->view;
        if (frame->TabWnd()->GetActiveIndex() != tab || frame->GetCurrentTab() != tab ||
            !page->isVisible() || counters[tab]->paints == paintsBefore)
          state.SkipWithError("the clicked tab's page is not current and painted");
      }
    }
    checked = true;
  }
  state.counters["per_switch"] = benchmark::Counter(
      4, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  bench::StopMainWindow(context, frame);
  DeleteSharedGdiObjects(context);
}
BENCHMARK(BM_SwitchFourTabs)
    ->ArgName("first_round")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
}  // namespace kestrova

/*
 * Swaps the experiment's objects as a set and tears the shared ones down in a fixed order. Both
 * paths clear a design before destroying it. The destructor runs Reset without a callback; after
 * an explicit Reset it finds null pointers and does nothing more.
 */
#include "pages/shared/app_context.h"

#include "core/acquisition/quorvex.h"
#include "core/acquisition/video_camera.h"
#include "core/model/event_log.h"
#include "core/model/experiment_design.h"
#include "core/model/platform_setting.h"
#include "core/model/track_point_buffer.h"
#include "core/storage/ado_connection.h"
#include "core/storage/experiment.h"
#include "core/storage/experiment_file.h"
#include "core/storage/experiment_result_table.h"
#include "core/storage/platform_store.h"
#include "core/tracks/track_manager.h"

namespace kestrova {
namespace {

// The pointer is already null when the callback runs. An empty std::function is tested first
// because calling one throws.
template <typename T>
void Drop(std::unique_ptr<T>& p, const char* name,
          const std::function<void(const char*)>& onDeleted) {
  if (!p) return;
  p.reset();
  if (onDeleted) onDeleted(name);
}

}  // namespace

// Defined here because unique_ptr needs the complete types to delete, and the header only
// forward-declares them.
CAppContext::CAppContext() = default;

CAppContext::~CAppContext() { Reset(); }

const QPixmap* CAppContext::ButtonPicture(int resource) const {
  // find adds no entry for an unknown number; the returned pointer lasts until that map entry is
  // erased.
  auto it = m_buttonPictures.find(resource);
  return it != m_buttonPictures.end() ? &it->second : nullptr;
}

void CAppContext::ReplaceExperiment(std::unique_ptr<CExperiment> experiment,
                                    std::unique_ptr<CExperimentDesign> design,
                                    std::unique_ptr<CExperimentFile> file, int mode) {
  m_nExperimentMode = mode;
  if (m_pExperimentDesign) m_pExperimentDesign->Clear();
  m_pExperimentDesign = std::move(design);
  // Must follow the move: before it, get() would still give the old design, which the move
  // destroys.
  if (m_pTrackManager) m_pTrackManager->SetExperimentDesign(m_pExperimentDesign.get());
  m_pExperiment = std::move(experiment);
  m_pExperimentFile = std::move(file);
}

// Leaves the flags, mode, names and drawing objects as they are.
void CAppContext::Reset(const std::function<void(const char*)>& onDeleted) {
  Drop(m_pPlatformStore, "m_pPlatformStore", onDeleted);
  Drop(m_pTrackManager, "m_pTrackManager", onDeleted);
  Drop(m_pExperimentTable, "m_pExperimentTable", onDeleted);
  Drop(m_pAdoConnection, "m_pAdoConnection", onDeleted);
  Drop(m_pQuorvex, "m_pQuorvex", onDeleted);
  Drop(m_pVideoCamera, "m_pVideoCamera", onDeleted);
  if (m_pExperimentDesign) m_pExperimentDesign->Clear();
  Drop(m_pExperimentDesign, "m_pExperimentDesign", onDeleted);
  Drop(m_pExperimentFile, "m_pExperimentFile", onDeleted);
  Drop(m_pTrackPointBuffer, "m_pTrackPointBuffer", onDeleted);
  Drop(m_pEventLog, "m_pEventLog", onDeleted);
  // Not named by exit; dropped last so nothing outlives the connection's users.
  Drop(m_pExperiment, "m_pExperiment", onDeleted);
  Drop(m_pPlatformSetting, "m_pPlatformSetting", onDeleted);
}

}  // namespace kestrova

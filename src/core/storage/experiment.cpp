/*
 * Forwards each save to the result table under the record's fixed id. The pointer test comes
 * first, so an unbound record returns false without a call. A failed save leaves the values in
 * memory unchanged.
 */
#include "core/storage/experiment.h"

#include "core/storage/experiment_result_table.h"

namespace kestrova {

CExperiment::CExperiment(int id, CExperimentResultTable* table) : m_nId(id), m_pTable(table) {}

bool CExperiment::SaveName() { return m_pTable && m_pTable->UpdateName(m_nId, Name); }

bool CExperiment::SaveDiscription() {
  return m_pTable && m_pTable->UpdateDiscription(m_nId, Discription);
}

bool CExperiment::SavePlatformName() {
  return m_pTable && m_pTable->UpdatePlatformName(m_nId, PlatformName);
}

bool CExperiment::SaveAnimalInfo(const CExperimentDesign& design) {
  return m_pTable && m_pTable->SaveAnimalInfo(m_nId, design);
}

bool CExperiment::SaveTrackRecordResult(const std::vector<int>& trackIds) {
  return m_pTable && m_pTable->SaveTrackRecordResult(m_nId, trackIds);
}

}  // namespace kestrova

// A user database with an experiment row and a platform with two attribute
// fields (性别 text, 体重(g) numeric), a recorder standing in for the
// acquisition page, and helpers that tell what the design and its stored row
// hold.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/animal_field.h"
#include "core/model/animal_info_text.h"
#include "core/model/ini_file.h"
#include "core/platform/message_payload.h"
#include "core/tracks/track_store_fixture.h"
#include "widgets/tabs/visual_item.h"

namespace kestrova::test {

// The messages a page received, WM_DESIGN_CHANGED's name copied out.
struct MessageRecorder : IMessageTarget {
  struct Sent {
    unsigned id;
    WPARAM wParam;
    std::string name;
    friend bool operator==(const Sent&, const Sent&) = default;
  };
  std::vector<Sent> sent;
  LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) override {
    std::string name;
    if (id == WM_DESIGN_CHANGED && wParam == 0 && lParam != 0)
      name = UnpackPayload<WM_DESIGN_CHANGED>(lParam);
    sent.push_back({id, wParam, name});
    return 1;
  }
};

// "row:name:count:v1,v2" per group in list order, "; " between them.
inline std::string DescribeDesign(const CExperimentDesign& design, bool withRows = true) {
  std::string out;
  for (int i = 0; i < design.GetGroupCount(); ++i) {
    std::string name;
    int count = 0;
    std::vector<std::string> values;
    design.GetGroup(i, name, count, values);
    if (!out.empty()) out += "; ";
    if (withRows) out += std::to_string(design.GetGroupOrder(i) + 1) + ":";
    out += name + ":" + std::to_string(count) + ":";
    for (std::size_t j = 0; j < values.size(); ++j) out += (j ? "," : "") + values[j];
  }
  return out;
}

class DesignTest : public TrackStoreTest {
 protected:
  void SetUp() override {
    TrackStoreTest::SetUp();
    platform->AddAnimalField("性别", CAnimalField::kText, "", "");
    platform->AddAnimalField("体重", CAnimalField::kNumeric, "g", "");
    acquisition.SetWnd(nullptr, &recorder);
  }

  // The design in the experiment's stored row, groups in order, without
  // their orders (a stored design numbers them afresh).
  std::string StoredDesign() {
    CStatement s = db->Prepare("SELECT AnimalInfo FROM ExperimentResult WHERE id = ?1");
    s.BindInt(1, experiment->GetId());
    EXPECT_EQ(s.Next(), CStatement::Step::Row);
    const auto blob = s.GetBlob(0);
    const std::string text(reinterpret_cast<const char*>(blob.data()), blob.size());
    std::unique_ptr<CExperimentDesign> stored;
    if (!ReadAnimalInfo(CIniFile::FromText(text), stored) || !stored) return std::string();
    return DescribeDesign(*stored, false);
  }

  std::string StoredColumn(const std::string& column) {
    CStatement s = db->Prepare("SELECT " + column + " FROM ExperimentResult WHERE id = ?1");
    s.BindInt(1, experiment->GetId());
    EXPECT_EQ(s.Next(), CStatement::Step::Row);
    return s.GetText(0);
  }

  // The design's groups in order, as StoredDesign gives them.
  std::string DesignByOrder() {
    CExperimentDesign sorted;
    std::vector<std::pair<int, int>> byOrder;
    for (int i = 0; i < design.GetGroupCount(); ++i)
      byOrder.push_back({design.GetGroupOrder(i), i});
    std::sort(byOrder.begin(), byOrder.end());
    int k = 0;
    for (auto [order, i] : byOrder) {
      std::string name;
      int count = 0;
      std::vector<std::string> values;
      design.GetGroup(i, name, count, values);
      sorted.SetGroup(k++, name, count, values);
    }
    return DescribeDesign(sorted, false);
  }

  MessageRecorder recorder;
  TVisualItem acquisition{2, "采集分析"};
};

}  // namespace kestrova::test

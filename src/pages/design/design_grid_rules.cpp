/*
 * Guards the path from the grid's cells to the stored design. An edit is checked against the whole
 * row as it shows and against the stored group; only a row that passes goes to the design, then to
 * the acquisition page as a message and to the experiment's database row. The class holds just the
 * grid, and everything else arrives with each call in a DesignContext whose pointers may be null.
 * The table has to be built first, attribute columns have to exist before values are written into
 * them, and editing starts once a name has been accepted.
 */
#include "pages/design/design_grid_rules.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "core/model/animal_group.h"
#include "core/model/animal_value_rule.h"
#include "core/model/experiment_design.h"
#include "core/model/platform_setting.h"
#include "core/platform/file_target.h"
#include "core/platform/message_payload.h"
#include "core/platform/number_text.h"
#include "core/platform/prompt.h"
#include "core/platform/text_codec.h"
#include "core/storage/experiment.h"
#include "core/storage/experiment_file.h"
#include "core/tracks/track_manager.h"
#include "pages/shared/acquisition_guard.h"
#include "widgets/controls/grid_cell.h"
#include "widgets/controls/grid_cell_decimal.h"
#include "widgets/controls/grid_cell_numeric.h"
#include "widgets/controls/grid_model.h"
#include "widgets/tabs/visual_item.h"

namespace kestrova {

namespace {

constexpr const char* kStartedText = "实验已经开始,不能修改实验名称";
constexpr const char* kBadExperimentName = "实验名不能包含下列任何字符 /:*?<>|";
constexpr const char* kBadGroupName = "分组名不能包含下列任何字符 /:*?<>|";
constexpr const char* kDuplicateGroup = "不能创建两个同名的动物分组";
constexpr const char* kProtectedCount = "该动物分组下已经添加了轨迹事件,减少动物个数会影响实验数据";
constexpr const char* kNotGbkName = "分组名包含无法保存的字符";
// Used for whole numbers outside the limits, such as -1; 2.5 gets the next text instead.
constexpr const char* kCountOutOfRange = "动物数量应在0到10000之间";
constexpr const char* kCountNotWhole = "动物数量应为0到10000之间的整数";

// A copy of the group of that order, if the design has one.
std::optional<AnimalGroup> StoredGroup(const CExperimentDesign& design, int order) {
  // The list position i and the group's order are separate numbers, so the order has to be
  // searched for. The result is a copy, which lets a refused edit put back the old texts.
  for (int i = 0; i < design.GetGroupCount(); ++i) {
    if (design.GetGroupOrder(i) != order) continue;
    AnimalGroup group;
    group.order = order;
    design.GetGroup(i, group.name, group.animalCount, group.values);
    return group;
  }
  return std::nullopt;
}

// The refusal of a name whose experiment file "<name>_<time>.kestrova" would
// be longer than a file name may be; empty when it fits.
std::string NameTooLong(const std::string& name, const CExperiment* experiment) {
  // The stamp of a row is always 14 digits; a missing row counts as one.
  const std::string time = experiment != nullptr && !experiment->GetTime().empty()
                               ? experiment->GetTime()
                               : std::string(14, '0');
  // The complete file name is measured, not the experiment name alone, because the separator,
  // stamp and extension use up part of the limit.
  const std::size_t bytes = CExperimentFile::SavedFileName(name, time).size();
  if (bytes <= kMaxFileNameBytes) return {};
  // The difference in brackets is what the file name adds to the experiment name. In the form
  // above that is 1 byte for the underscore, 14 for the stamp and 9 for the extension, so the name
  // may have the limit minus 24. Dividing by 3 below estimates Chinese characters, which commonly
  // take three bytes in UTF-8.
  const std::size_t most = kMaxFileNameBytes - (bytes - name.size());
  return "实验名称太长: 由它生成的实验文件名最多" + FormatInt(kMaxFileNameBytes) +
         "个字节, 实验名称最多" + FormatInt(most) + "个字节(约" + FormatInt(most / 3) +
         "个汉字), 现在是" + FormatInt(name.size()) + "个字节";
}

// No platform counts as no fields, so callers can size lists and run loops without a test of their
// own.
int FieldCount(const CPlatformSetting* platform) {
  return platform != nullptr ? platform->GetAnimalFieldCount() : 0;
}

// The count column, kept inside int: an empty cell is 0, a text that is not
// a whole number (2.5 dropped or pasted in) is none, so it is refused rather
// than read as 2.
std::optional<long long> ReadCount(const std::string& text) {
  if (text.find_first_not_of(" \t") == std::string::npos) return 0;
  const std::optional<long long> count = ParseInt(text);
  if (!count) return std::nullopt;
  // A text like 3000000000 becomes INT_MAX here and is then refused by the caller's range check,
  // with the message about the range.
  return std::clamp(*count, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
}

}  // namespace

// These nine characters are not allowed in Windows file names, and the experiment's name becomes
// part of one. Group names go through the same test.
bool CDesignGridRules::HasForbiddenNameCharacter(const std::string& name) {
  return name.find_first_of("\\/:*?<>\"|") != std::string::npos;
}

// Order 0 is row 1 and order 19 is row 20. The current table may end earlier: with 12 rows, header
// included, order 10 still gets row 11 but order 11 gets -1.
int CDesignGridRules::RowOfOrder(int order) const {
  const int row = order + 1;
  return IsGroupRow(row) ? row : -1;
}

bool CDesignGridRules::IsGroupRow(int row) const {
  return row >= 1 && row <= kMaxGroupRows && row < m_grid.GetRowCount();
}

// Without a prompt the message is dropped, but the caller's refusal still holds.
void CDesignGridRules::Warn(const DesignContext& context, const char* text,
                            const char* caption) const {
  if (context.prompt != nullptr) context.prompt->MessageBox(text, caption, MB_OK | MB_ICONWARNING);
}

// Changes the one flag and keeps the cell's other state bits.
void CDesignGridRules::SetReadOnly(int row, int col, bool readOnly) {
  const int state = m_grid.GetItemState(row, col);
  m_grid.SetItemState(row, col, readOnly ? state | GVIS_READONLY : state & ~GVIS_READONLY);
}

// Sets the flag and never clears it, so group names locked elsewhere stay locked when this runs
// again.
void CDesignGridRules::ApplyReadOnlyRows() {
  for (int row = 0; row < m_grid.GetRowCount(); ++row) {
    for (int col = 0; col < m_grid.GetColumnCount(); ++col) {
      // The header, the labels and the rows that no group order reaches.
      if (row == 0 || col == 0 || row > kMaxGroupRows) SetReadOnly(row, col, true);
    }
  }
}

// Deletes the old cells first, so no text, cell type or lock of an earlier table is carried over.
// Only the three fixed columns exist afterwards; attribute columns come from
// RebuildAttributeColumns.
void CDesignGridRules::BuildGrid(int rows, int gridWidth) {
  m_grid.DeleteAllCells();
  m_grid.SetEditable(false);
  m_grid.SetRowCount(std::max(rows, 0));
  m_grid.SetColumnCount(kFirstFieldColumn);
  m_grid.SetFixedRowCount(0);
  m_grid.SetFixedColumnCount(0);
  for (int row = 0; row < m_grid.GetRowCount(); ++row) {
    m_grid.SetRowHeight(row, row == 0 ? kHeaderRowHeight : kRowHeight);
  }
  // Name and count share what is left equally: a width of 645 gives (645 - 45) / 2 = 300 each. A
  // grid narrower than 45 gets 0, not a negative width.
  const int half = std::max((gridWidth - 45) / 2, 0);
  m_grid.SetColumnWidth(0, kLabelWidth);
  m_grid.SetColumnWidth(kNameColumn, half);
  m_grid.SetColumnWidth(kCountColumn, half);
  const char* headers[] = {"序号", "实验分组", "动物数量"};
  for (int col = 0; col < kFirstFieldColumn; ++col) {
    m_grid.SetItemText(0, col, headers[col]);
    m_grid.SetItemBackColor(0, col, kHeaderColour);
  }
  for (int row = 1; row < m_grid.GetRowCount(); ++row) {
    m_grid.SetItemText(row, 0, FormatInt(row) + " :");
    m_grid.SetCellType<CGridCellNumeric>(row, kCountColumn);
  }
  ApplyReadOnlyRows();
  // Comes last, so that the texts filled in above do not count as a change to the table.
  m_grid.SetModified(false);
}

void CDesignGridRules::RebuildAttributeColumns(const DesignContext& context, int gridWidth) {
  const CPlatformSetting* platform = context.platform;
  if (platform == nullptr) return;
  const int n = platform->GetAnimalFieldCount();
  m_grid.SetColumnCount(n + kFirstFieldColumn);
  // The n attribute columns share the width with name and count, hence n + 2. With 4 fields and a
  // width of 648 each column gets 600 / 6 = 100 pixels.
  const int width = std::max((gridWidth - 48) / (n + 2), 0);
  m_grid.SetColumnWidth(kNameColumn, width);
  m_grid.SetColumnWidth(kCountColumn, width);
  for (int i = 0; i < n; ++i) {
    std::string name, unit, description;
    int type = 0;
    platform->GetAnimalField(i, name, type, unit, description);
    const int col = i + kFirstFieldColumn;
    const bool numeric = type == CAnimalField::kNumeric;
    // A numeric field shows its unit, so a field "weight" in "g" is headed "weight(g)"; a text
    // field's unit is not shown.
    const std::string title = numeric ? name + "(" + unit + ")" : name;
    // A column that held a numeric field before takes text again when its
    // field now is a text field. Numeric values may have decimals.
    for (int row = 1; row < m_grid.GetRowCount(); ++row) {
      if (numeric)
        m_grid.SetCellType<CGridCellDecimal>(row, col);
      else
        m_grid.SetCellType<CGridCell>(row, col);
    }
    m_grid.SetItemBackColor(0, col, kHeaderColour);
    m_grid.SetColumnWidth(col, width);
    m_grid.SetItemText(0, col, title);
  }
  // Needed again after the column count and cell types have changed, so that the header and the
  // rows past 20 are locked in the attribute columns too.
  ApplyReadOnlyRows();
}

// All three refusals come before the first effect, so a refused name leaves the grid's editing
// state, the acquisition page and the experiment as they were.
bool CDesignGridRules::OnNameChanged(const DesignContext& context, const std::string& name) {
  if (context.experimentStarted) {
    Warn(context, kStartedText, "提示");
    return false;
  }
  if (!name.empty() && HasForbiddenNameCharacter(name)) {
    Warn(context, kBadExperimentName);
    return false;
  }
  if (const std::string tooLong = NameTooLong(name, context.experiment); !tooLong.empty()) {
    Warn(context, tooLong.c_str());
    return false;
  }
  m_grid.SetEditable(true);
  // wParam 0 announces a name and carries it as payload; a committed row is announced with 1 and
  // no payload.
  SendToPage(context.acquisitionTab, WM_DESIGN_CHANGED, 0,
             PackPayload<WM_DESIGN_CHANGED>(name.c_str()));
  if (context.experiment != nullptr) {
    context.experiment->SetName(name);
    context.experiment->SaveName();
  }
  return true;
}

void CDesignGridRules::OnDescriptionChanged(const DesignContext& context, const std::string& text) {
  if (context.experiment == nullptr) return;
  context.experiment->SetDiscription(text);
  context.experiment->SaveDiscription();
}

// Fills only rows that have a group and leaves the others untouched.
void CDesignGridRules::OnExperimentOpened(const DesignContext& context, int gridWidth) {
  if (context.experiment == nullptr) return;
  const std::string name = context.experiment->GetName();
  // The result is ignored on purpose of the flow: a refused name does not stop the design from
  // being shown.
  OnNameChanged(context, name);
  // Sent whatever the rule decided. For an experiment that has already started, OnNameChanged
  // returns before its own message, and this one still gives the acquisition page the name.
  SendToPage(context.acquisitionTab, WM_DESIGN_CHANGED, 0,
             PackPayload<WM_DESIGN_CHANGED>(name.c_str()));
  // Must run before the rows are filled, because the loop below drops values whose column does not
  // exist.
  if (FieldCount(context.platform) > 0) RebuildAttributeColumns(context, gridWidth);
  if (context.design == nullptr) return;
  const CExperimentDesign& design = *context.design;
  for (int i = 0; i < design.GetGroupCount(); ++i) {
    std::string group;
    int count = 0;
    std::vector<std::string> values;
    if (!design.GetGroup(i, group, count, values)) continue;
    // A design with more groups than rows shows the ones that fit.
    const int row = RowOfOrder(design.GetGroupOrder(i));
    if (row < 0) continue;
    m_grid.SetItemText(row, kNameColumn, group);
    // Clears the lock as well as setting it, so an experiment that goes on as a new one gets
    // editable names.
    SetReadOnly(row, kNameColumn, !context.openedAsNew);
    m_grid.SetItemInt(row, kCountColumn, count);
    for (std::size_t j = 0; j < values.size(); ++j) {
      const int col = static_cast<int>(j) + kFirstFieldColumn;
      if (col >= m_grid.GetColumnCount()) break;
      m_grid.SetItemText(row, col, values[j]);
    }
  }
}

void CDesignGridRules::OnExperimentLocked(const DesignContext& context) {
  if (context.design == nullptr || context.tracks == nullptr) return;
  const CExperimentDesign& design = *context.design;
  for (int i = 0; i < design.GetGroupCount(); ++i) {
    std::string group;
    int count = 0;
    std::vector<std::string> values;
    if (!design.GetGroup(i, group, count, values)) continue;
    // Groups without animals or tracks keep an editable name. Only the name is locked here; the
    // count stays editable, and OnGridCellEdited refuses to lower it while tracks exist.
    if (count <= 0 || !context.tracks->HasTrackOfGroup(group)) continue;
    const int row = RowOfOrder(design.GetGroupOrder(i));
    if (row < 0) continue;
    // The group's own row, showing its stored name even when a drop changed
    // the cell since.
    m_grid.SetItemText(row, kNameColumn, group);
    SetReadOnly(row, kNameColumn, true);
  }
}

std::vector<std::string> CDesignGridRules::ReadRowValues(int row, int fieldCount) {
  std::vector<std::string> values;
  values.reserve(static_cast<std::size_t>(std::max(fieldCount, 0)));
  for (int j = 0; j < fieldCount; ++j) {
    const int col = j + kFirstFieldColumn;
    const std::string text = m_grid.GetItemText(row, col);
    // The limit counts GBK bytes: 130 Chinese characters of two bytes make 260, so one is cut and
    // 258 bytes remain. The cell is rewritten only when something was cut.
    std::string cut = CutToGbkBytes(text, kMaxValueBytes);
    if (cut != text) m_grid.SetItemText(row, col, cut);
    values.push_back(std::move(cut));
  }
  return values;
}

// The columns are rebuilt first, because the new values are read back from the cells under the new
// fields. The database is written once, after the last group.
void CDesignGridRules::OnAnimalFieldsChanged(const DesignContext& context, int gridWidth) {
  RebuildAttributeColumns(context, gridWidth);
  if (context.design == nullptr) return;
  CExperimentDesign& design = *context.design;
  const int n = FieldCount(context.platform);
  design.RebuildAllAnimals(std::vector<std::string>(static_cast<std::size_t>(n)));
  // By the groups' orders, not their places in the list: rows may have been
  // filled in any order.
  for (int i = 0; i < design.GetGroupCount(); ++i) {
    AnimalGroup group;
    group.order = design.GetGroupOrder(i);
    if (!design.GetGroup(i, group.name, group.animalCount, group.values)) continue;
    const int row = RowOfOrder(group.order);
    if (row > 0) {
      // The row shows what is stored: a name or count dropped into it since
      // waits for its own commit.
      m_grid.SetItemText(row, kNameColumn, group.name);
      m_grid.SetItemInt(row, kCountColumn, group.animalCount);
      group.values = ReadRowValues(row, n);
    } else {
      // A group without a row has no cells to read, so its stored list is only padded with empty
      // texts or shortened to n entries.
      group.values.resize(static_cast<std::size_t>(n));
    }
    design.SetGroup(group.order, group.name, group.animalCount, group.values);
  }
  if (context.experiment != nullptr) context.experiment->SaveAnimalInfo(design);
}

// Without a stored group there is nothing to go back to, and the cell keeps what was typed so that
// it can be corrected.
void CDesignGridRules::ShowStored(int row, int col, const AnimalGroup* stored) {
  if (stored == nullptr) return;
  if (col == kNameColumn) {
    m_grid.SetItemText(row, col, stored->name);
  } else if (col == kCountColumn) {
    m_grid.SetItemInt(row, col, stored->animalCount);
  } else if (col >= kFirstFieldColumn) {
    const auto j = static_cast<std::size_t>(col - kFirstFieldColumn);
    // The stored list may be shorter than the row; a missing value shows as an empty cell.
    m_grid.SetItemText(row, col, j < stored->values.size() ? stored->values[j] : std::string());
  }
}

void CDesignGridRules::Refuse(const DesignContext& context, int row, int editedCol, int refusedCol,
                              const AnimalGroup* stored, const char* message) {
  if (message != nullptr) Warn(context, message);
  ShowStored(row, refusedCol, stored);
  // The two differ when an edit brings up a problem elsewhere in the row, for example a count edit
  // in a row whose name was changed by a drop. Restoring both leaves neither unsaved text on show.
  if (editedCol != refusedCol) ShowStored(row, editedCol, stored);
}

// The checks run in the order busy, name, count, attribute values, and the first failure ends the
// commit. Nothing reaches the design before all have passed, though texts that are too long may
// already have been cut in their cells.
LRESULT CDesignGridRules::OnGridCellEdited(const DesignContext& context, int col, int row,
                                           const std::string& /*text*/) {
  // The cell already holds the edited text (or, after a veto, its old one):
  // the row is read from the cells, as it shows.
  if (row <= 0 || row >= m_grid.GetRowCount()) return 1;
  if (!IsGroupRow(row) || context.design == nullptr) return -1;
  CExperimentDesign& design = *context.design;
  const int order = row - 1;
  const std::optional<AnimalGroup> storedGroup = StoredGroup(design, order);
  const AnimalGroup* stored = storedGroup ? &*storedGroup : nullptr;
  // The running test's animals and groups stay as they are until it ends.
  if (context.acquisitionBusy) {
    Refuse(context, row, col, col, stored, CAcquisitionGuard::RefusalText("修改实验设计").c_str());
    if (stored == nullptr) m_grid.SetItemText(row, col, "");
    return -1;
  }

  std::string name = m_grid.GetItemText(row, kNameColumn);
  // Cut before the checks, so that the name compared with other groups is the same text that would
  // be stored.
  if (std::string cut = CutToGbkBytes(name, CExperimentDesign::kMaxNameBytes); cut != name) {
    m_grid.SetItemText(row, kNameColumn, cut);
    name = std::move(cut);
  }
  if (!name.empty()) {
    if (HasForbiddenNameCharacter(name)) {
      Refuse(context, row, col, kNameColumn, stored, kBadGroupName);
      return -1;
    }
    // No length means that the name has characters GBK cannot express.
    if (!GbkLength(name)) {
      Refuse(context, row, col, kNameColumn, stored, kNotGbkName);
      return -1;
    }
    const AnimalGroup* other = nullptr;
    // Finding the row's own group is no duplicate; without the order test, every later edit in a
    // named row would be refused.
    if (design.FindGroup(name, other) && other->order != order) {
      Refuse(context, row, col, kNameColumn, stored, kDuplicateGroup);
      // A new row has no stored name to return to, so the duplicate is blanked.
      if (stored == nullptr) m_grid.SetItemText(row, kNameColumn, "");
      return -1;
    }
  } else if (stored != nullptr && col != kNameColumn) {
    // Emptied by Delete, cut or a drop, not by editing the name: removing the
    // group takes an edit of the name itself.
    Refuse(context, row, col, kNameColumn, stored, nullptr);
    return -1;
  }

  const std::optional<long long> read = ReadCount(m_grid.GetItemText(row, kCountColumn));
  if (!read) {
    Refuse(context, row, col, kCountColumn, stored, kCountNotWhole);
    return -1;
  }
  const long long count = *read;
  if (count < 0 || count > CExperimentDesign::kMaxAnimalCount) {
    Refuse(context, row, col, kCountColumn, stored, kCountOutOfRange);
    return -1;
  }
  // With tracks present, 8 animals may become 10 but not 6. The tracks are looked up by the stored
  // name, since the name cell may already hold a new one.
  if (stored != nullptr && count < stored->animalCount && context.tracks != nullptr &&
      context.tracks->HasTrackOfGroup(stored->name)) {
    Refuse(context, row, col, kCountColumn, stored, kProtectedCount);
    return -1;
  }

  const std::vector<std::string> values = ReadRowValues(row, FieldCount(context.platform));
  if (const int bad = CAnimalValueRule::FirstNonNumeric(context.platform, values); bad >= 0) {
    const std::string message = CAnimalValueRule::NotNumericMessage(*context.platform, bad);
    // The index counts attribute fields, so field 1 is column 4. The refused cell may be a
    // different one from the edited cell.
    Refuse(context, row, col, bad + kFirstFieldColumn, stored, message.c_str());
    return -1;
  }
  // The design has the last word: if it refuses, no message is sent and nothing is saved. The cast
  // loses nothing after the range check.
  if (!design.SetGroup(order, name, static_cast<int>(count), values)) return -1;
  // Sent after SetGroup, so that a receiver reading the design finds the new row in it.
  SendToPage(context.acquisitionTab, WM_DESIGN_CHANGED, 1, 0);
  if (context.experiment != nullptr) context.experiment->SaveAnimalInfo(design);
  return 1;
}

}  // namespace kestrova

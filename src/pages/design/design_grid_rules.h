// CDesignGridRules: the rules of the experiment-design page over its grid's
// table, without a window. The page forwards its edits and messages here and
// repaints afterwards.
//
// The grid: row 0 is the header, column 0 the row labels "1 :", "2 :", ...,
// column 1 the group name, column 2 the animal count (digits only), then one
// column per animal attribute field of the current platform (a numeric
// field's cells take a decimal number).
//
// Invariants:
// - grid row r (1..20) shows the group of order r - 1, whatever order the
//   groups were added in; rows past 20 have no order and are read-only, as
//   are the header row and the label column;
// - a commit of a row (the in-place edit of any of its cells) passes the
//   whole row to the design, so the row's name and count are checked at
//   every commit, whatever column was edited. A refused commit changes
//   nothing in the design or the database; in a row whose group exists the
//   cells that were refused, and the edited cell, show the stored values
//   again;
// - a count that is no whole number and a numeric field's value that is no
//   number (CAnimalValueRule) are refused, however they reached the cell;
// - texts longer than the design's fields (group names 51 GBK bytes,
//   attribute values 259) are cut between characters, and the cell shows the
//   cut;
// - every accepted commit is written to the experiment's row at once.
#pragma once

#include <string>
#include <vector>

#include "core/platform/window_messages.h"
#include "pages/design/design_context.h"

namespace kestrova {

class CGridModel;
struct AnimalGroup;

class CDesignGridRules {
 public:
  static constexpr int kHeaderRowHeight = 30;
  static constexpr int kRowHeight = 28;
  static constexpr int kRowPitch = 30;  // grid height / 30 gives the row count
  static constexpr int kLabelWidth = 40;
  static constexpr int kMaxGroupRows = 20;
  static constexpr int kNameColumn = 1;
  static constexpr int kCountColumn = 2;
  static constexpr int kFirstFieldColumn = 3;
  static constexpr unsigned kHeaderColour = 0xB4FFB4;  // COLORREF, light green
  static constexpr std::size_t kMaxValueBytes = 259;

  explicit CDesignGridRules(CGridModel& grid) : m_grid(grid) {}

  // Fills a fresh table of rows rows for a grid rectangle gridWidth pixels
  // wide: headers, label column, numeric counts, sizes, read-only rows.
  // Editing stays off until a name is accepted.
  void BuildGrid(int rows, int gridWidth);
  // One column per attribute field of the context's platform after the
  // three fixed ones; nothing without a platform. Texts stay in the columns
  // that remain.
  void RebuildAttributeColumns(const DesignContext& context, int gridWidth);

  // The experiment-name edit changed; true when the name was taken.
  bool OnNameChanged(const DesignContext& context, const std::string& name);
  void OnDescriptionChanged(const DesignContext& context, const std::string& text);
  // The experiment was opened: its name goes through the name rule, then the
  // design fills the rows, every group's name read-only.
  void OnExperimentOpened(const DesignContext& context, int gridWidth);
  // A track was added to a new experiment: the names of the groups with
  // tracks become read-only.
  void OnExperimentLocked(const DesignContext& context);
  // The platform's attribute fields changed: the columns are rebuilt and
  // every group takes its values from its row.
  void OnAnimalFieldsChanged(const DesignContext& context, int gridWidth);
  // An in-place edit of (row, col) ended with text; 1 when the row was
  // stored, -1 when refused.
  LRESULT OnGridCellEdited(const DesignContext& context, int col, int row, const std::string& text);

  // The grid row of a group order (order + 1); -1 when the grid has no row
  // that may show it.
  int RowOfOrder(int order) const;
  // Whether the row is one of the editable group rows 1..20.
  bool IsGroupRow(int row) const;

  static bool HasForbiddenNameCharacter(const std::string& name);

 private:
  // The row's values, columns 3 .. n + 2, each cut to the design's limit
  // (the cut shown in its cell).
  std::vector<std::string> ReadRowValues(int row, int fieldCount);
  void ShowStored(int row, int col, const AnimalGroup* stored);
  // Shows the message; in a row whose group exists the refused cell and the
  // edited one show the stored values again.
  void Refuse(const DesignContext& context, int row, int editedCol, int refusedCol,
              const AnimalGroup* stored, const char* message);
  void ApplyReadOnlyRows();
  void SetReadOnly(int row, int col, bool readOnly);
  void Warn(const DesignContext& context, const char* text, const char* caption = "警告") const;

  CGridModel& m_grid;
};

}  // namespace kestrova

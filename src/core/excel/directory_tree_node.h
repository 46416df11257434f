// A node of the in-memory directory tree: an entry, its directory index and its
// children in ascending index order. A node owns its children.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/excel/directory_entry.h"

namespace kestrova {

struct DirectoryTreeNode {
  DirectoryTreeNode* parent = nullptr;
  DirectoryEntry* entry = nullptr;  // owned by the compound file's entry list
  std::uint32_t index = 0;
  std::vector<std::unique_ptr<DirectoryTreeNode>> children;

  // The child whose name is exactly name, or null.
  DirectoryTreeNode* FindChild(std::u16string_view name) const;
  // Adds every index at or after from by one, in this node and below.
  void ShiftIndices(std::uint32_t from);
  // Lays the children's sibling links and this node's child link out again.
  void LinkChildren();
};

}  // namespace kestrova

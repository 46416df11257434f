#include "core/excel/directory_tree_node.h"

namespace kestrova {

DirectoryTreeNode* DirectoryTreeNode::FindChild(std::u16string_view name) const {
  for (const auto& c : children)
    if (c->entry->name == name) return c.get();
  return nullptr;
}

void DirectoryTreeNode::ShiftIndices(std::uint32_t from) {
  if (index >= from) ++index;
  for (auto& c : children) c->ShiftIndices(from);
}

// With n children c0 < ... < c(n-1) and m = n / 2, cm is the subtree root; the
// smaller ones hang off it as a chain of left links, the larger ones as a chain
// of right links. Every reader accepts that as a binary search tree.
void DirectoryTreeNode::LinkChildren() {
  const std::size_t n = children.size();
  if (n == 0) {
    entry->child = kNoStream;
    return;
  }
  const std::size_t m = n / 2;
  entry->child = children[m]->index;
  for (std::size_t k = 0; k < n; ++k) {
    DirectoryEntry* e = children[k]->entry;
    e->leftSibling = (k >= 1 && k <= m) ? children[k - 1]->index : kNoStream;
    e->rightSibling = (k >= m && k + 1 < n) ? children[k + 1]->index : kNoStream;
  }
}

}  // namespace kestrova

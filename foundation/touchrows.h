#pragma once

class QAbstractItemView;

// Rows of a list, tree or table at least a finger high; in a list, text too long for its row
// ends in "…" instead of running past the edge.
namespace TouchRows {

void apply(QAbstractItemView *view, int height);

} // namespace TouchRows

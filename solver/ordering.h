// Equation order of a frame for a small band: reverse Cuthill-McKee over the
// graph of its knodes.
#pragma once

#include <utility>
#include <vector>

namespace solver {

// Place (from 0) of every node in an order that keeps connected nodes close;
// nodes are 0 to nodes - 1, edges pairs of them (repeats and loops allowed).
// The order depends on the graph alone up to ties, which go to the node
// coming first in the input.
std::vector<int> BandOrder(int nodes, const std::vector<std::pair<int, int>>& edges);

// Half band width of the equations when every node has dofPerNode of them,
// numbered by place: the largest distance of an equation from the diagonal.
int HalfBandWidth(const std::vector<int>& place, const std::vector<std::pair<int, int>>& edges, int dofPerNode);

}  // namespace solver

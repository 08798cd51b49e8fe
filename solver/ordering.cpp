#include "solver/ordering.h"

#include <algorithm>
#include <cstdlib>

namespace solver {

namespace {

// Neighbours of every node, without repeats and loops.
struct Graph {
    std::vector<int> start, adjacent;
    int Degree(int v) const { return start[v + 1] - start[v]; }
};

Graph Build(int nodes, const std::vector<std::pair<int, int>>& edges)
{
    Graph g;
    std::vector<std::vector<int>> lists(static_cast<size_t>(nodes));
    for (const auto& [a, b] : edges) {
        if (a == b || a < 0 || b < 0 || a >= nodes || b >= nodes)
            continue;
        lists[a].push_back(b);
        lists[b].push_back(a);
    }
    g.start.assign(static_cast<size_t>(nodes) + 1, 0);
    for (int v = 0; v < nodes; ++v) {
        std::vector<int>& l = lists[v];
        std::sort(l.begin(), l.end());
        l.erase(std::unique(l.begin(), l.end()), l.end());
        g.start[v + 1] = g.start[v] + static_cast<int>(l.size());
    }
    g.adjacent.reserve(static_cast<size_t>(g.start[nodes]));
    for (const std::vector<int>& l : lists)
        g.adjacent.insert(g.adjacent.end(), l.begin(), l.end());
    return g;
}

// Breadth-first levels from root; level holds -1 for nodes not reached and
// is reset for the nodes it reached before the next search. The nodes
// reached, level by level, and the number of levels.
int Levels(const Graph& g, int root, std::vector<int>& level, std::vector<int>& reached)
{
    for (int v : reached)
        level[v] = -1;
    reached.clear();
    reached.push_back(root);
    level[root] = 0;
    int depth = 0;
    for (size_t k = 0; k < reached.size(); ++k) {
        const int v = reached[k];
        depth = level[v];
        for (int i = g.start[v]; i < g.start[v + 1]; ++i) {
            const int w = g.adjacent[i];
            if (level[w] < 0) {
                level[w] = level[v] + 1;
                reached.push_back(w);
            }
        }
    }
    return depth + 1;
}

// A node far out in its component (George and Liu): from root, the node of
// least degree in the last level, as long as that lengthens the levels.
int Peripheral(const Graph& g, int root, std::vector<int>& level, std::vector<int>& reached)
{
    int depth = Levels(g, root, level, reached);
    for (;;) {
        int best = -1;
        for (int v : reached)
            if (level[v] == depth - 1 && (best < 0 || g.Degree(v) < g.Degree(best)))
                best = v;
        const int next = Levels(g, best, level, reached);
        if (next <= depth)
            return best;
        root = best;
        depth = next;
    }
}

}  // namespace

std::vector<int> BandOrder(int nodes, const std::vector<std::pair<int, int>>& edges)
{
    if (nodes <= 0)
        return {};
    const Graph g = Build(nodes, edges);
    std::vector<int> order;
    order.reserve(static_cast<size_t>(nodes));
    std::vector<char> numbered(static_cast<size_t>(nodes), 0);
    std::vector<int> level(static_cast<size_t>(nodes), -1), reached, fresh;
    for (int first = 0; first < nodes; ++first) {
        if (numbered[first])
            continue;
        const int root = Peripheral(g, first, level, reached);
        // Cuthill-McKee: breadth first, the neighbours of each node by
        // rising degree.
        size_t k = order.size();
        order.push_back(root);
        numbered[root] = 1;
        for (; k < order.size(); ++k) {
            const int v = order[k];
            fresh.clear();
            for (int i = g.start[v]; i < g.start[v + 1]; ++i)
                if (!numbered[g.adjacent[i]])
                    fresh.push_back(g.adjacent[i]);
            std::stable_sort(fresh.begin(), fresh.end(),
                             [&](int a, int b) { return g.Degree(a) < g.Degree(b); });
            for (int w : fresh) {
                numbered[w] = 1;
                order.push_back(w);
            }
        }
    }
    std::vector<int> place(static_cast<size_t>(nodes));
    for (int k = 0; k < nodes; ++k)
        place[order[k]] = nodes - 1 - k;
    return place;
}

int HalfBandWidth(const std::vector<int>& place, const std::vector<std::pair<int, int>>& edges, int dofPerNode)
{
    int width = place.empty() ? 0 : dofPerNode - 1;
    const int nodes = static_cast<int>(place.size());
    for (const auto& [a, b] : edges)
        if (a >= 0 && b >= 0 && a < nodes && b < nodes)
            width = std::max(width, std::abs(place[a] - place[b]) * dofPerNode + dofPerNode - 1);
    return width;
}

}  // namespace solver

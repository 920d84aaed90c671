#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/bitmap.h"

// A node of the colour octree; child i covers the colours whose bits at this level form
// i = (red bit << 2) | (green bit << 1) | blue bit.
struct TOctreeNode {
    bool Leaf = false;
    uint32_t PixelCount = 0;
    // 64 bits so that a leaf of a very large picture cannot overflow.
    uint64_t RedSum = 0;
    uint64_t GreenSum = 0;
    uint64_t BlueSum = 0;
    TOctreeNode* Children[8] = {};
    TOctreeNode* NextReducible = nullptr;
};

// Octree colour quantizer: keeps at most MaxColors leaves, merging the most recently created
// node of the deepest level whenever a pixel makes one too many.
class TColorQuantizer {
public:
    TColorQuantizer(int maxColors, int colorBits);
    ~TColorQuantizer();
    TColorQuantizer(const TColorQuantizer&) = delete;
    TColorQuantizer& operator=(const TColorQuantizer&) = delete;

    // Rows top to bottom, pixels left to right; a 24-bit bitmap.
    void ProcessImage(const Bitmap& bitmap);
    void AddColor(uint8_t r, uint8_t g, uint8_t b);
    // One entry per leaf, depth first, children in index order; integer averages.
    std::vector<RgbColor> GetColorTable() const;
    int LeafCount() const { return leafCount_; }

private:
    inline void Insert(uint8_t r, uint8_t g, uint8_t b);
    TOctreeNode* CreateNode(int level);
    void FreeNode(TOctreeNode* node);
    void ReduceTree();
    void Walk(const TOctreeNode* node, std::vector<RgbColor>& table) const;

    TOctreeNode* tree_ = nullptr;
    int leafCount_ = 0;
    TOctreeNode* reducible_[8] = {};
    int maxColors_;
    int colorBits_;
    // The nodes the previous pixel passed, by level; the next pixel starts below the levels
    // whose bits it shares. Forgotten whenever the tree is reduced, since nodes are freed.
    TOctreeNode* path_[9] = {};
    int pathDepth_ = 0; // number of valid entries of path_
    uint32_t lastColor_ = 0;
    // Nodes come from blocks owned here, recycled through a free list.
    std::vector<std::unique_ptr<TOctreeNode[]>> blocks_;
    TOctreeNode* freeList_ = nullptr;
};

// The palette of rkQuantize: exactly colorCount entries, the leaf colours first in walk order;
// the entries after them repeat the first leaf colour, which the first-nearest search never
// prefers over the first of equal entries (black when the picture is empty).
std::vector<RgbColor> QuantizePalette(const Bitmap& bitmap24, int colorCount, int colorBits);

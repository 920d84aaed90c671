/*
 * Reduces a picture's colours by growing an octree one pixel at a time and folding nodes into
 * their parents whenever the leaves outnumber the limit. Insert walks down, adds the pixel to a
 * leaf and calls ReduceTree, which merges children and hands them through FreeNode to the list
 * that CreateNode draws from. GetColorTable can follow any pixel, because the limit holds again
 * once Insert returns.
 */
#include "gif/color_quantizer.h"

#include <algorithm>
#include <new>

TColorQuantizer::TColorQuantizer(int maxColors, int colorBits)
    : maxColors_(std::max(1, maxColors)), colorBits_(std::clamp(colorBits, 1, 8)) {}

TColorQuantizer::~TColorQuantizer() = default; // the blocks own every node

// Takes a node from the free list, refilling it with a block of 256 when it is empty. A node at
// depth colorBits_ is born a leaf; a shallower one goes to the head of its level's reducible list.
TOctreeNode* TColorQuantizer::CreateNode(int level) {
    if (!freeList_) {
        constexpr int kBlock = 256;
        blocks_.push_back(std::make_unique<TOctreeNode[]>(kBlock));
        TOctreeNode* block = blocks_.back().get();
        for (int i = 0; i < kBlock; ++i) {
            block[i].NextReducible = freeList_;
            freeList_ = &block[i];
        }
    }
    TOctreeNode* node = freeList_;
    // Unlink before the reset below, which wipes NextReducible, the link shared by the free list
    // and the reducible lists.
    freeList_ = node->NextReducible;
    *node = TOctreeNode{};
    if (level == colorBits_) {
        node->Leaf = true;
        ++leafCount_;
    } else {
        node->NextReducible = reducible_[level];
        reducible_[level] = node;
    }
    return node;
}

// The node must already be off its reducible list, because its NextReducible is overwritten here.
void TColorQuantizer::FreeNode(TOctreeNode* node) {
    for (TOctreeNode* child : node->Children)
        if (child) FreeNode(child);
    node->NextReducible = freeList_;
    freeList_ = node;
}

// Inlined into the picture loop: it runs once per pixel.
inline __attribute__((always_inline)) void TColorQuantizer::Insert(uint8_t r, uint8_t g,
                                                                   uint8_t b) {
    const uint32_t color = (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    // Levels 0..shared-1 look at bits the previous pixel had too, so they lead to the same nodes.
    const uint32_t differ = color ^ lastColor_;
    // Bits in which some channel changed; a highest bit of 0x10 gives 27 - 24 = 3 shared levels,
    // so the walk can resume at path_[3].
    const uint32_t channelsDiffer = ((differ >> 16) | (differ >> 8) | differ) & 0xFF;
    int shared = channelsDiffer == 0 ? 8 : __builtin_clz(channelsDiffer) - 24;
    int level = std::min(shared, pathDepth_ - 1);
    TOctreeNode* node;
    if (level >= 0) {
        node = path_[level];
    } else {
        level = 0;
        if (!tree_) tree_ = CreateNode(0);
        node = tree_;
    }
    path_[level] = node;
    while (!node->Leaf) {
        int shift = 7 - level;
        int index = (((r >> shift) & 1) << 2) | (((g >> shift) & 1) << 1) | ((b >> shift) & 1);
        TOctreeNode*& child = node->Children[index];
        if (!child) child = CreateNode(level + 1);
        node = child;
        path_[++level] = node;
    }
    pathDepth_ = level + 1;
    lastColor_ = color;
    ++node->PixelCount;
    node->RedSum += r;
    node->GreenSum += g;
    node->BlueSum += b;
    while (leafCount_ > maxColors_) ReduceTree();
}

void TColorQuantizer::AddColor(uint8_t r, uint8_t g, uint8_t b) {
    Insert(r, g, b);
}

void TColorQuantizer::ProcessImage(const Bitmap& bitmap) {
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint8_t* p = bitmap.row(y);
        // Pixels are stored blue, green, red.
        for (int x = 0; x < bitmap.width(); ++x, p += 3) Insert(p[2], p[1], p[0]);
    }
}

// Turns one node of the deepest non-empty level into a leaf. Its children are all leaves, since an
// inner child would sit in a deeper list.
void TColorQuantizer::ReduceTree() {
    int level = colorBits_ - 1;
    while (level > 0 && !reducible_[level]) --level;
    TOctreeNode* node = reducible_[level];
    if (!node) return;
    reducible_[level] = node->NextReducible;
    node->NextReducible = nullptr;

    int children = 0;
    for (TOctreeNode*& child : node->Children) {
        if (!child) continue;
        node->PixelCount += child->PixelCount;
        node->RedSum += child->RedSum;
        node->GreenSum += child->GreenSum;
        node->BlueSum += child->BlueSum;
        FreeNode(child);
        child = nullptr;
        ++children;
    }
    node->Leaf = true;
    // Three children become one leaf, so the count falls by 2; a lone child leaves it unchanged,
    // and Insert's loop reduces again.
    leafCount_ -= children - 1;
    pathDepth_ = 0;
}

void TColorQuantizer::Walk(const TOctreeNode* node, std::vector<RgbColor>& table) const {
    if (node->Leaf) {
        RgbColor c;
        if (node->PixelCount > 0) {
            c.r = static_cast<uint8_t>(node->RedSum / node->PixelCount);
            c.g = static_cast<uint8_t>(node->GreenSum / node->PixelCount);
            c.b = static_cast<uint8_t>(node->BlueSum / node->PixelCount);
        }
        table.push_back(c);
        return;
    }
    for (const TOctreeNode* child : node->Children)
        if (child) Walk(child, table);
}

std::vector<RgbColor> TColorQuantizer::GetColorTable() const {
    std::vector<RgbColor> table;
    table.reserve(leafCount_);
    if (tree_) Walk(tree_, table);
    return table;
}

std::vector<RgbColor> QuantizePalette(const Bitmap& bitmap24, int colorCount, int colorBits) {
    TColorQuantizer quantizer(colorCount, colorBits);
    quantizer.ProcessImage(bitmap24);
    std::vector<RgbColor> palette = quantizer.GetColorTable();
    RgbColor filler = palette.empty() ? RgbColor{} : palette.front();
    palette.resize(static_cast<size_t>(colorCount), filler);
    return palette;
}

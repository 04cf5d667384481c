// Nodes and lists of children come from pools of blocks (nodes and lists up
// to a node's size from one, short lists from another): a tree's nodes must
// stay its own while other trees are made and dropped, and a pool that
// starts again from its first block (every tree gone) must not hand out a
// block twice.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "groff/tree/node.h"

namespace kwilt::groff::tree {
namespace {

// Paragraphs of texts, more of them than a slab holds and lists of
// children long enough to leave the pool for the heap.
std::unique_ptr<Node> make_tree(const std::string& word, int paragraphs) {
    auto root = std::make_unique<Node>(Kind::Document);
    for (int i = 0; i < paragraphs; ++i) {
        Node* p = root->add(Kind::Paragraph);
        for (int k = 0; k < 20; ++k) p->add(Kind::Text)->text = word + std::to_string(i * 100 + k);
    }
    return root;
}

TEST(NodePool, TreesKeepTheirNodesWhileOthersComeAndGo) {
    auto kept = make_tree("kept", 50);
    const std::string kept_dump = dump(*kept);
    for (int round = 0; round < 3; ++round) {
        auto other = make_tree("other", 300);
        other->children.erase(other->children.begin(), other->children.begin() + 100);
        auto more = make_tree("more", 20);
    }
    EXPECT_EQ(dump(*kept), kept_dump);
    kept.reset();

    const std::string first_dump = dump(*make_tree("first", 80));
    const std::string second_dump = dump(*make_tree("second", 80));
    auto first = make_tree("first", 80);
    auto second = make_tree("second", 80);
    EXPECT_EQ(dump(*first), first_dump);
    EXPECT_EQ(dump(*second), second_dump);
}

}  // namespace
}  // namespace kwilt::groff::tree

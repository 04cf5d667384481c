// The check between building and writing: a node its parent may not hold
// moves out to where it can stand, with its text, and one whose fields say
// nothing the writer knows is left out; a sound tree is left as it is.
#include <gtest/gtest.h>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

using tree::Kind;
using tree::Node;

// Adds a Text child holding t under parent and returns that child, so a case can set its value in
// the same expression.
Node* text(Node* parent, const char* t) {
    Node* n = parent->add(Kind::Text);
    n->text = t;
    return n;
}

// One case: a name for SCOPED_TRACE, a function that fills an empty Document under its root, the
// dump expected afterwards, and the problems in the order validate returns them.
struct Case {
    const char* what;
    void (*build)(tree::Document&);
    const char* expected;  // the dump after the check, without "Document\n"
    std::vector<std::string> problems;  // "moved: ..." or "left out: ..."
};

TEST(TreeValidate, WhatCannotBeSetMovesOutOrIsLeftOut) {
    const Case cases[] = {
        {"a paragraph before a list's first item goes before the list",
         [](tree::Document& d) {
             // The List holds a Paragraph before its Item and another after it; the dump puts
             // "stray" before the list and "late" after it, and each Paragraph is reported as
             // moved.
             Node* list = d.root->add(Kind::List);
             text(list->add(Kind::Paragraph), "stray");
             Node* item = list->add(Kind::Item);
             text(item->add(Kind::Tag), "tag");
             text(item->add(Kind::Paragraph), "body");
             text(list->add(Kind::Paragraph), "late");
         },
         "  Paragraph\n    Text \"stray\"\n  List\n    Item\n      Tag\n        Text \"tag\"\n"
         "      Paragraph\n        Text \"body\"\n  Paragraph\n    Text \"late\"\n",
         {"moved: Paragraph 0 in List 0", "moved: Paragraph 0 in List 0"}},
        {"text straight in the document gets a paragraph; an item there gives up its parts",
         [](tree::Document& d) {
             // Text and an Item placed directly in the Document: the text is wrapped in a new
             // Paragraph, and the Item's Tag text survives as a Paragraph of its own.
             text(d.root.get(), "loose");
             Node* item = d.root->add(Kind::Item);
             text(item->add(Kind::Tag), "t");
         },
         "  Paragraph\n    Text \"loose\"\n  Paragraph\n    Text \"t\"\n",
         {"moved: Text 0 in Document 0", "moved: Item 0 in Document 0"}},
        {"a table inside a paragraph goes after the text before it",
         [](tree::Document& d) {
             Node* p = d.root->add(Kind::Paragraph);
             text(p, "before");
             Node* table = p->add(Kind::Table);
             table->value = 1;
             // The Text's value is set to 0, then the Cell above it (children[0]->children[0])
             // gets 1, matching the table's value of 1, so only the table's place is wrong.
             text(table->add(Kind::Row)->add(Kind::Cell), "cell")->value = 0;
             table->children[0]->children[0]->value = 1;
         },
         "  Paragraph\n    Text \"before\"\n  Table 1\n    Row\n      Cell 1\n        Text \"cell\"\n",
         {"moved: Table 1 in Paragraph 0"}},
        {"a row that does not cover the table's columns, a script going nowhere: left out",
         [](tree::Document& d) {
             Node* table = d.root->add(Kind::Table);
             // A table valued 2 whose one row has a single Cell valued 1 is the row that does not
             // cover the columns; the whole table goes, unlike the Paragraph beside it.
             table->value = 2;
             text(table->add(Kind::Row)->add(Kind::Cell), "one")->value = 0;
             table->children[0]->children[0]->value = 1;
             Node* p = d.root->add(Kind::Paragraph);
             text(p, "kept");
             text(p->add(Kind::Script), "lost")->value = 0;
         },
         "  Paragraph\n    Text \"kept\"\n",
         {"left out: Table 2 in Document 0", "left out: Script 0 in Paragraph 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree::Document doc;
        c.build(doc);
        std::vector<std::string> problems;
        // A problem's kept flag picks the prefix: true means the node was moved and is still in
        // the tree, false means it was dropped.
        for (const tree::Problem& p : tree::validate(doc))
            problems.push_back((p.kept ? "moved: " : "left out: ") + p.node);
        // The dump of the root always starts with "Document\n", which the expected strings leave
        // out.
        EXPECT_EQ(tree::dump(*doc.root), std::string("Document\n") + c.expected);
        EXPECT_EQ(problems, c.problems);
    }
}

// Documents that use every kind of block build trees the check accepts.
TEST(TreeValidate, BuiltTreesPassTheCheck) {
    const char* ms = ".TL\nT\n.AU\nA\n.AB\nab\n.AE\n.NH\nH\n.PP\np\\**\n.FS\nn\n.FE\n.IP 1.\ni\n.RS\n"
                     ".DS\nd\n.DE\n.RE\n.TS\nl n.\na\t1.5\n.TE\n.EQ\nx sup 2\n.EN\n.PS\nbox \"b\"\n.PE\n"
                     ".2C\n.mk\nleft\n.rt\n.po +3i\nright\n";
    const char* man = ".TH T 1\n.SH N\n.TP\n.B t\nb\n.RS\n.EX\ncode\n.EE\n.RE\n.UR http://x.org\nlink\n.UE\n";
    for (const auto& [input, package] : {std::pair{ms, format::Package::Ms}, std::pair{man, format::Package::Man}}) {
        Output o = tree_of(input, package);
        // Other messages are allowed here; a case fails only on a message that contains "tree
        // holds".
        for (const std::string& m : o.messages) EXPECT_EQ(m.find("tree holds"), std::string::npos) << m;
    }
}

}  // namespace
}  // namespace kwilt::groff::test

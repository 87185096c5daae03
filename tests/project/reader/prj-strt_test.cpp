/*
 * Tests how case constructions keep their permitted values and how expressions are read into
 * chains of terms. The first fixture links string types by hand and opens and closes constructions
 * directly, while other tests write a project file, parse it and compare the messages or walk the
 * resulting tree. Choices, Choice_Lasts and Choice_First are shared outside the fixture, so the
 * test that opens constructions closes them again, innermost first, until nothing is left open.
 */
#include "project/reader/prj-strt.hpp"

#include <gtest/gtest.h>

#include <string>

#include "parser_fixture.hpp"

namespace {

using Parser_Test_Support::Parser_Test;
using Prj::Strt::Choice_Lasts;
using Prj::Strt::Choices;
using Prj::Tree::No_Tree_Node;
using Prj::Tree::Tree_Node_Ref;

class Case_Values : public Parser_Test {
 protected:
  // A string type whose values are the given names.
  Tree_Node_Ref Type_Of(std::initializer_list<const char*> Values) {
    using namespace Prj::Tree;
    const Tree_Node_Ref type =
        Append_Node(tree_, Tree_Node_Kind::N_STRING_TYPE_DECLARATION, Prj::Value_Kind::UNDEFINED);
    Tree_Node_Ref previous = No_Tree_Node;
    for (const char* value : Values) {
      const Tree_Node_Ref literal =
          Append_Node(tree_, Tree_Node_Kind::N_LITERAL_STRING, Prj::Value_Kind::SINGLE);
      Set_Text(literal, tree_, Namet::Intern(value));
      // The first literal hangs from the type and each later one from the literal before it, which
      // keeps the order of Values.
      if (previous == No_Tree_Node) {
        Set_Literal_List(type, tree_, literal);
      } else {
        Set_Next_Literal(previous, tree_, literal);
      }
      previous = literal;
    }
    return type;
  }

  // The values of the open constructions, innermost after a '|'.
  static std::string Open_Values() {
    std::string text;
    for (Prj::Strt::Choice_Index i = 1; i <= Choices.Last_Index(); ++i) {
      // A bar appears only where the innermost construction starts after others: with Choice_First
      // 3 the text is "a* b | x ". An innermost construction without values starts beyond
      // Last_Index and shows no bar.
      if (i == Prj::Strt::Choice_First && i > 1) text += "| ";
      text += Namet::Text_Of(Choices[i].Value) + (Choices[i].Already_Used ? "* " : " ");
    }
    return text;
  }
};

TEST_F(Case_Values, NestedConstructionsKeepTheirOwnValues) {
  Prj::Strt::Open_Case(tree_, Type_Of({"a", "b"}));
  Choices[1].Already_Used = true;
  Prj::Strt::Open_Case(tree_, Type_Of({"x"}));
  EXPECT_EQ(Open_Values(), "a* b | x ");
  // A construction without a type adds no values but still takes an entry in Choice_Lasts, so
  // Choice_First moves to 4, one past the three values held.
  Prj::Strt::Open_Case(tree_, No_Tree_Node);
  EXPECT_EQ(Prj::Strt::Choice_First, 4);
  EXPECT_EQ(Choice_Lasts.Last_Index(), 3);
  Prj::Strt::Close_Case(false, Sinput::No_Location);
  EXPECT_EQ(Open_Values(), "a* b | x ");
  EXPECT_EQ(Prj::Strt::Choice_First, 3);
  Prj::Strt::Close_Case(false, Sinput::No_Location);
  EXPECT_EQ(Open_Values(), "a* b ");
  EXPECT_EQ(Prj::Strt::Choice_First, 1);
  Prj::Strt::Close_Case(false, Sinput::No_Location);
  EXPECT_EQ(Prj::Strt::Choice_First, 0);
  EXPECT_EQ(Choices.Last_Index(), 0);
  EXPECT_EQ(Choice_Lasts.Last_Index(), 0);
}

TEST_F(Case_Values, SourceIndexBeyondAnIntegerIsOutOfRange) {
  Write("root.vok", "project Root is\n   for Main use (\"m.adb\" at 99999999999);\nend Root;\n");
  EXPECT_EQ(Messages_Of("root.vok"), "root.vok:2:29: index out of range\n");
}

TEST_F(Case_Values, IndexAfterAVariableIsAnErrorOfItsOwn) {
  // After a warning the message must not become a warning too, nor vanish after a
  // message that was dropped: either way the project would be accepted.
  Write("root.vok",
        "project Root is\n   package Foo is end Foo;\n   S := \"s\";\n"
        "   T := \"t\" & \"u\" & S (\"i\");\nend Root;\n");
  const auto outcome = Parse("root.vok");
  EXPECT_EQ(outcome.Project, No_Tree_Node);
  EXPECT_EQ(outcome.Err,
            "root.vok:2:12: warning: \"foo\" is not a known package name\n"
            "root.vok:4:23: variables cannot be associative arrays\n");
  // Warnings are not counted here, so the total stays at the one error.
  EXPECT_EQ(Erroutc::Error_Total, 1);
}

class Expressions : public Parser_Test {};

TEST_F(Expressions, ChainOfAHundredThousandTermsReads) {
  constexpr int terms = 100000;
  std::string text = "project Root is\n   W := \"w\";\n   V := \"a\"";
  // The first term is a literal, odd k adds W and even k adds a literal, which is the pattern that
  // the walk below checks by parity.
  for (int k = 1; k < terms; ++k) text += k % 2 == 0 ? " & \"a\"\n" : " & W";
  text += ";\nend Root;\n";
  Write("root.vok", text);
  const auto outcome = Parse("root.vok");
  ASSERT_NE(outcome.Project, No_Tree_Node);
  EXPECT_EQ(outcome.Err, "");
  EXPECT_EQ(outcome.Out, "");

  using namespace Prj::Tree;
  // The first item declares W, so V is the one after it.
  const Tree_Node_Ref item =
      Get_Next_Item(Get_Item_List(Get_Project_Decl(outcome.Project, tree_), tree_), tree_);
  const Tree_Node_Ref expression = Get_Value_Expr(Get_Item_Content(item, tree_), tree_);
  EXPECT_EQ(Get_Value_Kind(expression, tree_), Prj::Value_Kind::SINGLE);
  int count = 0;
  for (Tree_Node_Ref t = Get_Term_List(expression, tree_); t != No_Tree_Node;
       t = Get_Next_Term(t, tree_)) {
    const Tree_Node_Kind expected = count % 2 == 0 ? Tree_Node_Kind::N_LITERAL_STRING
                                                   : Tree_Node_Kind::N_VARIABLE_REFERENCE;
    ASSERT_EQ(Get_Node_Kind(Get_Term_Content(t, tree_), tree_), expected) << "term " << count;
    ++count;
  }
  EXPECT_EQ(count, terms);
}

TEST_F(Expressions, TermThatCannotStartEndsTheChainWithTheTermsBefore) {
  Write("root.vok", "project Root is\n   V := \"a\" & \"b\" & ;\nend Root;\n");
  const auto outcome = Parse("root.vok");
  EXPECT_EQ(outcome.Err, "root.vok:2:21: cannot be part of an expression\n");
  using namespace Prj::Tree;
  // The root comes from the table of parsed projects, which still holds it after the error. The
  // chain must end after "b", without a term for the semicolon.
  const Tree_Node_Ref root = tree_.Parsed_Projects.Get(Namet::Intern("root")).Project_Node;
  const Tree_Node_Ref item = Get_Item_List(Get_Project_Decl(root, tree_), tree_);
  EXPECT_EQ(Parser_Test_Support::Tree_Writer(tree_, Root())
                .Expression(Get_Value_Expr(Get_Item_Content(item, tree_), tree_)),
            "\"a\" & \"b\"");
}

}  // namespace

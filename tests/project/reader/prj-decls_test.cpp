/*
 * Checks how the declarations of a project are parsed: each test writes small sources, parses
 * root.vok, then compares the messages or walks the syntax tree left in tree_. Parsing also adds
 * to the attribute registry, which the files of one reading share, so the order in which they are
 * read decides which warnings appear. Package and variable lists hold their newest entry first,
 * and several tests rely on this to pick out nodes, while item lists follow the source.
 */
#include "project/reader/prj-decls.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "parser_fixture.hpp"

namespace {

using Parser_Test_Support::Parser_Test;
using Prj::Attr::Attribute_Index_Kind;
using Prj::Tree::No_Tree_Node;
using Prj::Tree::Tree_Node_Ref;

class Declarations : public Parser_Test {
 protected:
  // Name is interned as given, so it must be in lower case: the sources say Root or Lib, but the
  // parsed projects are found under "root" and "lib".
  Tree_Node_Ref Project_Named(std::string_view Name) {
    return tree_.Parsed_Projects.Get(Namet::Intern(Name)).Project_Node;
  }
  // The registry's attribute Name of the package Package.
  static Prj::Attr::Attribute_Def_Ref Registered(std::string_view Package, std::string_view Name) {
    return Prj::Attr::Find_Attribute(
        Namet::Intern(Name),
        Prj::Attr::Get_Attribute_List(Prj::Attr::Find_Package(Namet::Intern(Package))));
  }
};

TEST_F(Declarations, UnknownPackageTeachesTheRegistry) {
  Write("root.vok",
        "project Root is\n   package Foo is\n"
        "      for Bar use \"x\";\n      for Baz (\"i\") use (\"l\");\n"
        "   end Foo;\nend Root;\n");
  // Columns count from 1 and point at the name: three blanks and "package " put Foo at column 12,
  // six blanks and "for " put Bar at 11.
  EXPECT_EQ(Messages_Of("root.vok"),
            "root.vok:2:12: warning: \"foo\" is not a known package name\n"
            "root.vok:3:11: warning: unknown attribute \"bar\"\n"
            "root.vok:4:11: warning: unknown attribute \"baz\"\n");
  const Prj::Attr::Package_Def_Ref foo = Prj::Attr::Find_Package(Namet::Intern("foo"));
  // Asserted, not just expected, because the next line uses foo as an index into Packages.
  ASSERT_NE(foo, Prj::Attr::No_Package_Def);
  EXPECT_FALSE(Prj::Attr::Packages[foo].Listed);
  // The kinds of each attribute come from its first use.
  const auto bar = Registered("foo", "bar");
  const auto baz = Registered("foo", "baz");
  // Bar has no index and a plain string, which gives SINGLE twice; Baz has the index ("i") and a
  // parenthesised value, which gives an associative array of lists.
  EXPECT_EQ(Prj::Attr::Get_Index_Kind(bar), Attribute_Index_Kind::SINGLE);
  EXPECT_EQ(Prj::Attr::Get_Value_Kind(bar), Prj::Value_Kind::SINGLE);
  EXPECT_EQ(Prj::Attr::Get_Index_Kind(baz), Attribute_Index_Kind::ASSOCIATIVE_ARRAY);
  EXPECT_EQ(Prj::Attr::Get_Value_Kind(baz), Prj::Value_Kind::LIST);
  // The package carries the mark of a package that the registry did not know.
  const Tree_Node_Ref root_foo = Prj::Tree::Get_Package_List(Project_Named("root"), tree_);
  // The mark is the value kind of the package node: SINGLE here, UNDEFINED in the next test, where
  // the registry has met the package before.
  EXPECT_EQ(Prj::Tree::Get_Value_Kind(root_foo, tree_), Prj::Value_Kind::SINGLE);
}

TEST_F(Declarations, PackageMetInAnEarlierProjectIsKnownToLaterOnes) {
  Write("root.vok",
        "with \"first\";\nproject Root is\n   package Foo is\n"
        "      for Bar use \"y\";\n      for Other use \"z\";\n   end Foo;\nend Root;\n");
  // An imported project is read before the declarations of its importer, so First enters Foo and
  // Bar in the registry. Root then gets no warning for either, and Other is "undefined" in a known
  // package where Bar in First was "unknown".
  Write("first.vok",
        "project First is\n   package Foo is\n      for Bar use \"x\";\n"
        "   end Foo;\nend First;\n");
  // Messages come in the order in which their files were loaded: the root first.
  EXPECT_EQ(Messages_Of("root.vok"),
            "root.vok:5:11: warning: undefined attribute \"other\"\n"
            "first.vok:2:12: warning: \"foo\" is not a known package name\n"
            "first.vok:3:11: warning: unknown attribute \"bar\"\n");
  const Tree_Node_Ref root_foo = Prj::Tree::Get_Package_List(Project_Named("root"), tree_);
  EXPECT_EQ(Prj::Tree::Get_Value_Kind(root_foo, tree_), Prj::Value_Kind::UNDEFINED);
}

TEST_F(Declarations, WithoutPackagesToCheckUnknownPackageAttributesAreWarnings) {
  Write("root.vok",
        "project Root is\n   package Compiler is\n      for Bogus use \"x\";\n"
        "   end Compiler;\n   for Bogus use \"x\";\nend Root;\n");
  // With an empty package list, the bad attribute inside Compiler is a mere warning, while the
  // same name at project level remains an error.
  const auto outcome = Parse("root.vok", {});
  EXPECT_EQ(outcome.Err,
            "root.vok:3:11: warning: undefined attribute \"bogus\"\n"
            "root.vok:5:08: undefined attribute \"bogus\"\n");
}

TEST_F(Declarations, ItemsKeepTheirOrderAndVariablesTheirFirstDeclaration) {
  Write("root.vok",
        "project Root is\n   A := \"a\";\n   null;\n   B := (\"b\");\n"
        "   A := \"again\";\n   package Naming is\n      C := \"c\";\n"
        "      D := \"d\";\n   end Naming;\nend Root;\n");
  const auto outcome = Parse("root.vok");
  // The walks below start from this node, so the test stops here if there is none.
  ASSERT_NE(outcome.Project, No_Tree_Node);
  EXPECT_EQ(outcome.Err, "");
  using namespace Prj::Tree;
  const Tree_Node_Ref root = outcome.Project;
  // The item list in source order, without an item for NULL.
  std::string items;
  for (Tree_Node_Ref i = Get_Item_List(Get_Project_Decl(root, tree_), tree_); i != No_Tree_Node;
       i = Get_Next_Item(i, tree_)) {
    const Tree_Node_Ref d = Get_Item_Content(i, tree_);
    items += Namet::Text_Of(Get_Node_Name(d, tree_)) + "@" +
             std::to_string(Sinput::Line_Number_At(Get_Location(i, tree_))) + " ";
  }
  EXPECT_EQ(items, "a@2 b@4 a@5 naming@6 ");
  // The variable lists, the last new one first; a redeclaration is not entered.
  std::string variables;
  for (Tree_Node_Ref v = Get_Var_List(root, tree_); v != No_Tree_Node; v = Get_Next_Var(v, tree_)) {
    variables += Namet::Text_Of(Get_Node_Name(v, tree_)) + " ";
  }
  const Tree_Node_Ref naming = Get_Package_List(root, tree_);
  for (Tree_Node_Ref v = Get_Var_List(naming, tree_); v != No_Tree_Node;
       v = Get_Next_Var(v, tree_)) {
    variables += "naming." + Namet::Text_Of(Get_Node_Name(v, tree_)) + " ";
  }
  EXPECT_EQ(variables, "b a naming.d naming.c ");
  // B is the head of the list, so the entry after it is A. Its line is 2, not 5, which shows that
  // the list kept the node of the first declaration.
  const Tree_Node_Ref first_a = Get_Next_Var(Get_Var_List(root, tree_), tree_);
  EXPECT_EQ(Sinput::Line_Number_At(Get_Location(first_a, tree_)), 2);
}

TEST_F(Declarations, UntypedVariableTakesTheKindOfItsFirstTypedUse) {
  // A variable whose first value had no kind learns it from the next declaration.
  Write("root.vok",
        "project Root is\n   A := Unknown;\n   A := (\"l\");\n   B := A & \"x\";\nend Root;\n");
  EXPECT_EQ(Messages_Of("root.vok"), "root.vok:2:09: unknown variable \"Unknown\"\n");
  using namespace Prj::Tree;
  // Messages_Of gives just the text, so the project is fetched from the parsed projects, where it
  // can be found in spite of the error.
  const Tree_Node_Ref root = tree_.Parsed_Projects.Get(Namet::Intern("root")).Project_Node;
  const Tree_Node_Ref b = Get_Var_List(root, tree_);
  const Tree_Node_Ref a = Get_Next_Var(b, tree_);
  EXPECT_EQ(Get_Value_Kind(a, tree_), Prj::Value_Kind::LIST);
  // B is a list because A, the first term of its expression, had become one by then; the string
  // "x" alone would give SINGLE.
  EXPECT_EQ(Get_Value_Kind(b, tree_), Prj::Value_Kind::LIST);
}

TEST_F(Declarations, TypedVariableOfAnotherProjectsType) {
  Write("root.vok",
        "with \"lib\";\nproject Root is\n   M : Lib.Mode := \"on\";\n"
        "   case M is\n      when \"on\" | \"off\" => null;\n   end case;\nend Root;\n");
  Write("lib.vok", "project Lib is\n   type Mode is (\"on\", \"off\");\nend Lib;\n");
  const auto outcome = Parse("root.vok");
  ASSERT_NE(outcome.Project, No_Tree_Node);
  EXPECT_EQ(outcome.Err, "");
  using namespace Prj::Tree;
  const Tree_Node_Ref m = Get_Var_List(outcome.Project, tree_);
  const Tree_Node_Ref lib = tree_.Parsed_Projects.Get(Namet::Intern("lib")).Project_Node;
  // Mode is the one type of Lib, hence the head of its type list. Equal references mean that M
  // points at the declaration in Lib's own tree, not at a copy.
  EXPECT_EQ(Get_Type_Decl(m, tree_), Get_Type_List(lib, tree_));
}

TEST_F(Declarations, RenamedPackageAndWholeArrayCopyPointAtTheirSources) {
  Write("root.vok",
        "with \"lib\";\nproject Root is\n   package Binder renames Lib.Binder;\n"
        "   package Compiler is\n      for Switches use Lib.Compiler'Switches;\n"
        "   end Compiler;\nend Root;\n");
  // Lib.Compiler declares no Switches, yet copying the whole array from it gives no message.
  Write("lib.vok",
        "project Lib is\n   package Binder is end Binder;\n"
        "   package Compiler is end Compiler;\nend Lib;\n");
  const auto outcome = Parse("root.vok");
  ASSERT_NE(outcome.Project, No_Tree_Node);
  EXPECT_EQ(outcome.Err, "");
  using namespace Prj::Tree;
  const Tree_Node_Ref lib = tree_.Parsed_Projects.Get(Namet::Intern("lib")).Project_Node;
  const Tree_Node_Ref compiler = Get_Package_List(outcome.Project, tree_);
  // Compiler was declared after Binder, so it heads the list and Binder comes next.
  const Tree_Node_Ref binder = Get_Next_Package(compiler, tree_);
  // The link of a renaming leads to the project that holds the source package, not to the package
  // itself.
  EXPECT_EQ(Get_Renamed_From(binder, tree_), lib);
  const Tree_Node_Ref copy = Get_Item_Content(Get_Item_List(compiler, tree_), tree_);
  EXPECT_EQ(Get_Copy_Project(copy, tree_), lib);
  EXPECT_EQ(Get_Copy_Package(copy, tree_), Get_Package_List(lib, tree_));
  // A whole array copy is described by its source project and package alone, so there is no
  // expression to evaluate.
  EXPECT_EQ(Get_Value_Expr(copy, tree_), No_Tree_Node);
  EXPECT_TRUE(Get_Index_Ignores_Case(copy, tree_));
}

}  // namespace

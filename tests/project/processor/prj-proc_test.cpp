// Evaluation and the reading of a project, in the process: what the store printer's fixture
// trees cannot show (the report procedure's texts, an internal failure after messages were
// gathered, two readings in one process, the string concatenation).
#include "project/processor/prj-proc.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "project/processor/prj-util.hpp"
#include "project/reader/parser_fixture.hpp"
#include "project/reader/prj-load.hpp"
#include "project/reader/sinput.hpp"
#include "support/descriptor_capture.hpp"

namespace {

using Parser_Test_Support::Build_Packages;
using Prj::Project_Ref;
using Prj::Tree::No_Tree_Node;

// Each test writes its source files and then calls Read. The result stays in tables_, err_ and
// out_, and Variable looks into tables_ afterwards. A second Read in the same test reuses tables_
// and overwrites both texts.
class Evaluation : public Parser_Test_Support::Parser_Test {
 protected:
  void SetUp() override {
    Parser_Test::SetUp();
    Prj::Set_Up(&tables_);
  }

  // Reads Root as a run does; what it writes goes to Out and Err.
  Project_Ref Read(const std::string& Root_File) {
    // Both captures must be in place before the reading starts, so that messages of the parse and
    // of the evaluation are caught.
    Test_Support::Descriptor_Capture out(1);
    Test_Support::Descriptor_Capture err(2);
    const Project_Ref project = Prj::Load::Parse_And_Process(tables_, Root_File, Build_Packages);
    // The flush comes before Finish, because text still buffered in Console_Out would otherwise
    // miss the capture.
    Console_Out::Flush();
    err_ = Without_Root(err.Finish());
    out_ = Without_Root(out.Finish());
    return project;
  }

  // The value of the project-level variable Name of Project, as text.
  std::string Variable(Project_Ref Project, const char* Name) {
    // Name must be given in lower case, as the tests do: V in a source file is found as "v". A
    // missing variable or one that is not a single string gives "?".
    const Prj::Project_Value value = Prj::Util::Find_Variable_Value(
        Namet::Intern(Name), tables_.Project_Table[Project].Decl.Variables, tables_);
    return value.Kind == Prj::Value_Kind::SINGLE ? Namet::Text_Of(value.Value) : "?";
  }

  Prj::Project_Tables tables_;
  std::string out_;
  std::string err_;
};

std::vector<std::string> Reported;
void Collect(std::string_view Text, Prj::Project_Ref, Prj::Project_Tables&) {
  // The text arrives as a view, so a string of its own is kept for the comparison after the
  // evaluation.
  Reported.emplace_back(Text);
}

TEST_F(Evaluation, ReportProcedureReceivesWholeTextsWithQuotedNames) {
  // The two projects import each other. B asks for an attribute of A while A, the root, is still
  // waiting for its import, which leads to the first expected text.
  Write("b.vok", "with \"a\"; project B is for Object_Dir use A'Object_Dir; end B;");
  Write("a.vok",
        "limited with \"b\"; project A is for Source_Dirs use ();\n"
        "type T is (\"x\", \"y\");\n"
        "V1 : T := external (\"ZIZERAV_NO_SUCH_VARIABLE\");\n"
        "V2 : T := \"z\";\n"
        "end A;");
  Test_Support::Descriptor_Capture out(1);
  Test_Support::Descriptor_Capture err(2);
  const Prj::Tree::Tree_Node_Ref root =
      Prj::Part::Parse_Root_Project(tree_, "a.vok", false, Build_Packages, false);
  ASSERT_NE(root, No_Tree_Node);
  Reported.clear();
  const Prj::Proc::Evaluation_Result result =
      Prj::Proc::Evaluate_Tree(tables_, root, tree_, Collect, false);
  Console_Out::Flush();
  out.Finish();
  err.Finish();
  EXPECT_EQ(result.Project, 1);
  const std::vector<std::string> expected = {
      "project \"a\" is not yet evaluated (limited with cycle)",
      "warning: \"ZIZERAV_NO_SUCH_VARIABLE\" is an undefined external reference",
      "no value defined for v1",
      "value \"z\" is illegal for typed string \"v2\"",
  };
  // This must be an ASSERT, since the next line forms begin() + 4 and needs at least four entries.
  ASSERT_GE(Reported.size(), expected.size());
  // Only the first four texts and their order are fixed; further ones may follow.
  EXPECT_EQ(std::vector<std::string>(Reported.begin(), Reported.begin() + 4), expected);
}

TEST_F(Evaluation, InternalFailureWritesTheMessagesGatheredThenTheExceptionLines) {
  // A registered attribute without a kind cannot be given a default: the evaluation stops
  // with an internal failure after the parse has posted a warning.
  Prj::Attr::Add_Listed_Attribute("zizerav_kindless", Prj::Attr::Find_Package(Namet::Intern("compiler")),
                                  Prj::Attr::Attribute_Index_Kind::SINGLE,
                                  Prj::Value_Kind::UNDEFINED, false, false);
  Write("root.vok",
        "project Root is\n"
        "   for Source_Dirs use ();\n"
        "   package Frobs is end Frobs;\n"
        "   package Compiler is end Compiler;\n"
        "end Root;\n");
  EXPECT_EQ(Read("root.vok"), Prj::No_Project);
  EXPECT_EQ(err_, "root.vok:3:12: warning: \"frobs\" is not a known package name\n");
  // The exception lines go to standard output, while the gathered warning goes to standard error.
  EXPECT_EQ(out_,
            "SYSTEM.ASSERTIONS.ASSERT_FAILURE: attribute with an undefined kind\n"
            "Exception SYSTEM.ASSERTIONS.ASSERT_FAILURE raised, while processing project file\n");
}

TEST_F(Evaluation, ParseErrorsAreWrittenOnceAndNothingIsEvaluated) {
  Write("root.vok", "project Root is for Object_Dir use 3; end Root;");
  EXPECT_EQ(Read("root.vok"), Prj::No_Project);
  // Column 36 is the literal 3: "project Root is for Object_Dir use " takes 35 characters.
  EXPECT_EQ(err_, "root.vok:1:36: cannot be part of an expression\n");
  // A last index of 0 means that no project was entered.
  EXPECT_EQ(tables_.Project_Table.Last(), 0);
}

TEST_F(Evaluation, ASecondReadingStartsAfresh) {
  Write("root.vok", "with \"lib\"; project Root is for Source_Dirs use (); V := Lib.W & \"!\"; end Root;");
  Write("lib.vok", "project Lib is for Source_Dirs use (); W := \"lib\"; end Lib;");
  Write("other.vok", "project Other is for Source_Dirs use (); V := \"other\"; end Other;");
  ASSERT_EQ(Read("root.vok"), 1);
  EXPECT_EQ(Variable(1, "v"), "lib!");
  // Root is entry 1 and the imported Lib is entry 2.
  EXPECT_EQ(tables_.Project_Table.Last(), 2);
  ASSERT_EQ(Read("other.vok"), 1);
  // The last index falls from 2 to 1, so the entries of the first reading are gone and Other takes
  // number 1 again.
  EXPECT_EQ(tables_.Project_Table.Last(), 1);
  EXPECT_EQ(Variable(1, "v"), "other");
  EXPECT_EQ(err_, "");
}

TEST_F(Evaluation, TheRegistryChangedBetweenReadingsGivesEachLaterReadingItsNewDefaults) {
  // The first reading works out which attributes get defaults; the registry then changes
  // (an attribute's kind, then a new attribute), and each later reading must follow it.
  Write("root.vok",
        "project Root is for Source_Dirs use (); package Compiler is end Compiler; end Root;");
  const Prj::Attr::Package_Def_Ref compiler = Prj::Attr::Find_Package(Namet::Intern("compiler"));
  const auto register_single = [&](const char* Name) {
    return Prj::Attr::Add_Listed_Attribute(Name, compiler, Prj::Attr::Attribute_Index_Kind::SINGLE,
                                           Prj::Value_Kind::SINGLE, false, false);
  };
  const auto default_of = [&](const char* Name) {
    const Prj::Package_Ref package = Prj::Util::Find_Package(
        Namet::Intern("compiler"), tables_.Project_Table[1].Decl.Packages, tables_);
    return Prj::Util::Find_Variable_Value(
        Namet::Intern(Name), tables_.Package_Table[package].Decl.Attributes, tables_);
  };
  const Prj::Attr::Attribute_Def_Ref recast = register_single("zizerav_recast");
  ASSERT_EQ(Read("root.vok"), 1);
  EXPECT_EQ(default_of("zizerav_recast").Kind, Prj::Value_Kind::SINGLE);
  EXPECT_EQ(default_of("zizerav_added").Kind, Prj::Value_Kind::UNDEFINED);

  // A kind changed in a list walked before, whose first attribute stays the same.
  Prj::Attr::Set_Value_Kind(recast, Prj::Value_Kind::LIST);
  ASSERT_EQ(Read("root.vok"), 1);
  EXPECT_EQ(default_of("zizerav_recast").Kind, Prj::Value_Kind::LIST);
  EXPECT_TRUE(default_of("zizerav_recast").Default);

  register_single("zizerav_added");
  ASSERT_EQ(Read("root.vok"), 1);
  EXPECT_EQ(default_of("zizerav_added").Kind, Prj::Value_Kind::SINGLE);
  EXPECT_TRUE(default_of("zizerav_added").Default);
  EXPECT_EQ(err_, "");
}

TEST_F(Evaluation, AnAttributeOfAnUnknownPackageLeftWithoutAKindTakesNoPlaceAmongItsDefaults) {
  // The first reading enters Hue, then Shade, whose value never parses: Shade stays in the
  // registry without a kind, ahead of Hue in the package's list. The second reading gives
  // the package a default for Hue alone, and must find it there.
  Write("first.vok",
        "project First is for Source_Dirs use ();\n"
        "   package Frobs is for Hue use \"h\"; for Shade use ; end Frobs;\n"
        "end First;\n");
  Write("second.vok",
        "project Second is for Source_Dirs use ();\n"
        "   package Frobs is for Hue use \"blue\"; end Frobs;\n"
        "   V := Frobs'Hue & \"!\";\n"
        "end Second;\n");
  EXPECT_EQ(Read("first.vok"), Prj::No_Project);
  ASSERT_EQ(Read("second.vok"), 1);
  EXPECT_EQ(Variable(1, "v"), "blue!");
}

TEST_F(Evaluation, AppendStringValueSkipsNoneAndEmpty) {
  const Namet::Name_Ref a = Namet::Intern("ab");
  const Namet::Name_Ref c = Namet::Intern("cd");
  // Null_Name_Ref and the blank name are two different values, and either one on one side must
  // leave the other side unchanged.
  const Namet::Name_Ref empty = Prj::Blank_Name();
  struct Case {
    Namet::Name_Ref Left, Right;
    const char* Expected;
  };
  const Case cases[] = {
      {a, c, "abcd"},  {Namet::Null_Name_Ref, c, "cd"}, {empty, c, "cd"},
      {a, empty, "ab"}, {a, Namet::Null_Name_Ref, "ab"}, {empty, empty, ""},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Namet::Text_Of(Prj::Proc::Append_String_Value(k.Left, k.Right)), k.Expected);
  }
}

// Whether Raise raises an exception that a handler for E catches.
template <typename E>
bool Caught_As(const std::function<void()>& Raise) {
  try {
    Raise();
  } catch (const E&) {
    return true;
  } catch (...) {
    return false;
  }
  return false;
}

TEST_F(Evaluation, OneHandlerCatchesEachInternalErrorWhereverItIsRaised) {
  // The reader's source buffers, the evaluation and the parser's nesting guard each raise
  // program or storage errors; a handler written for the one class must see them all.
  Write("root.vok",
        "project Root is for Source_Dirs use ();\n"
        "type T is (\"a\"); V : T := \"a\";\n"
        "case V is when \"a\" => end case;\n"
        "end Root;\n");
  const Prj::Tree::Tree_Node_Ref root =
      Prj::Part::Parse_Root_Project(tree_, "root.vok", false, Build_Packages, false);
  ASSERT_NE(root, No_Tree_Node);
  // The case construction is made to select on a variable that the evaluation will not
  // find.
  Prj::Tree::Tree_Node_Ref reference = No_Tree_Node;
  for (Prj::Tree::Tree_Node_Ref n = 1; n <= tree_.Last; ++n) {
    if (Prj::Tree::Get_Node_Kind(n, tree_) == Prj::Tree::Tree_Node_Kind::N_VARIABLE_REFERENCE) {
      reference = n;
    }
  }
  ASSERT_NE(reference, No_Tree_Node);
  Prj::Tree::Set_Node_Name(reference, tree_, Namet::Intern("zizerav_undeclared"));
  int depth = 0;
  struct Case {
    const char* Site;
    bool Storage;  // a storage error, else a program error
    std::function<void()> Raise;
  };
  const Case cases[] = {
      {"a position in no loaded file", false,
       [] { Sinput::File_At(Sinput::Last_Position_Of(Sinput::File_Count()) + 1); }},
      {"a tree that names a variable the evaluation does not find", false,
       [&] {
         Test_Support::Descriptor_Capture out(1);
         Prj::Proc::Evaluate_Tree(tables_, root, tree_, nullptr, false);
       }},
      {"nesting past the levels of its kind", true,
       [&] {
         const Prj::Nesting_Guard outer(depth, 1);
         const Prj::Nesting_Guard inner(depth, 1);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Site);
    if (k.Storage) {
      EXPECT_TRUE(Caught_As<Types::Storage_Error>(k.Raise));
    } else {
      EXPECT_TRUE(Caught_As<Types::Program_Error>(k.Raise));
    }
  }
}

}  // namespace

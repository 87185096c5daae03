// Shared set-up of the parser tests: the units under the parser started as a run starts
// them, project files written into a scratch directory that becomes the current one, the
// root project parsed with what it writes captured, and the syntax tree written out as text
// so that cases compare against short expected texts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "driver/start_up.hpp"
#include "project/processor/prj.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/prj-attr.hpp"
#include "project/reader/prj-externals.hpp"
#include "project/reader/prj-part.hpp"
#include "project/reader/prj-strt.hpp"
#include "project/reader/prj-tree.hpp"
#include "project/reader/scng.hpp"
#include "project/reader/tokens.hpp"
#include "scan_dump.hpp"
#include "support/descriptor_capture.hpp"
#include "support/temp_tree.hpp"

namespace Parser_Test_Support {

using Prj::Tree::No_Tree_Node;
using Prj::Tree::Syntax_Tree;
using Prj::Tree::Tree_Node_Kind;
using Prj::Tree::Tree_Node_Ref;

// The packages whose unknown attributes are errors, as the build passes them.
inline constexpr std::string_view Build_Packages[] = {"naming", "builder", "compiler", "binder",
                                                      "linker"};

// The units under the parser, started in their order and set up as the command line of a
// run leaves them: names and predefined names entered, the registry loaded, the project
// words reserved. The project search path is "." alone.
inline void Start_Units() {
  Start_Up::Start_Run();
  Prj::Externals::Replace_Project_Path(".");
}

// What a parse gave and wrote.
struct Parse_Outcome {
  Tree_Node_Ref Project = No_Tree_Node;
  std::string Out;  // standard output
  std::string Err;  // standard error: the messages in brief form
};

// Writes the syntax tree from a project on, one construct a line, indented by nesting.
// Paths below Root are written from "@" on, so that the text does not depend on where the
// scratch directory lies.
class Tree_Writer {
 public:
  Tree_Writer(const Syntax_Tree& Tree, std::string Root) : tree_(Tree), root_(std::move(Root)) {}

  // Every project reachable from Root through with clauses and extensions, each once, in
  // the order first met.
  std::string Projects(Tree_Node_Ref Root);
  // One expression, as on one line.
  std::string Expression(Tree_Node_Ref Expression);
  // The items of a list, one a line at Indent.
  std::string Items(Tree_Node_Ref First, int Indent);

 private:
  void Project(Tree_Node_Ref Node, std::vector<Tree_Node_Ref>& Pending);
  std::string Declaration(Tree_Node_Ref Node, int Indent);
  std::string Term(Tree_Node_Ref Node);
  std::string Name(Tree_Node_Ref Node) const;
  std::string Path(Namet::Name_Ref Path) const;

  const Syntax_Tree& tree_;
  std::string root_;
  std::string text_;
  std::vector<Tree_Node_Ref> written_;
};

inline std::string Tree_Writer::Path(Namet::Name_Ref Path) const {
  if (Path == Namet::Null_Name_Ref) return "-";
  std::string text = Namet::Text_Of(Path);
  if (!root_.empty() && text.compare(0, root_.size(), root_) == 0)
    text.replace(0, root_.size(), "@");
  return text;
}

inline std::string Kind_Image(Prj::Value_Kind Kind) {
  switch (Kind) {
    case Prj::Value_Kind::LIST:
      return "list";
    case Prj::Value_Kind::SINGLE:
      return "single";
    default:
      return "undefined";
  }
}

inline std::string Tree_Writer::Name(Tree_Node_Ref Node) const {
  const Namet::Name_Ref name = Prj::Tree::Get_Node_Name(Node, tree_);
  return name == Namet::Null_Name_Ref ? std::string("?") : Namet::Text_Of(name);
}

inline std::string Tree_Writer::Projects(Tree_Node_Ref Root) {
  text_.clear();
  written_.clear();
  std::vector<Tree_Node_Ref> pending = {Root};
  while (!pending.empty()) {
    const Tree_Node_Ref next = pending.front();
    pending.erase(pending.begin());
    if (next == No_Tree_Node) continue;
    bool seen = false;
    for (const Tree_Node_Ref w : written_) seen = seen || w == next;
    if (seen) continue;
    written_.push_back(next);
    Project(next, pending);
  }
  return text_;
}

inline void Tree_Writer::Project(Tree_Node_Ref Node, std::vector<Tree_Node_Ref>& Pending) {
  using namespace Prj::Tree;
  text_ += "project " + Name(Node) + " (" + Path(Get_File_Path(Node, tree_)) + ")";
  if (Get_Extends_All(Node, tree_)) text_ += " extends-all";
  text_ += "\n";
  for (Tree_Node_Ref w = Get_With_List(Node, tree_); w != No_Tree_Node;
       w = Get_Next_With(w, tree_)) {
    const Tree_Node_Ref imported = Get_Referenced_Project(w, tree_);
    text_ += "  with ";
    text_ += Get_Nonlimited_Import(w, tree_) == No_Tree_Node ? "limited " : "";
    text_ += Name(w) + " (" + Path(Get_File_Path(w, tree_)) + ")";
    if (Get_Extends_All(w, tree_)) text_ += " extends-all";
    text_ += "\n";
    Pending.push_back(imported);
  }
  const Tree_Node_Ref declaration = Get_Project_Decl(Node, tree_);
  if (declaration == No_Tree_Node) return;
  const Tree_Node_Ref extended = Get_Extended_Project(declaration, tree_);
  if (extended != No_Tree_Node) {
    text_ += "  extends " + Name(extended) + "\n";
    Pending.push_back(extended);
  }
  const Tree_Node_Ref extended_by = Get_Extended_By(declaration, tree_);
  if (extended_by != No_Tree_Node) text_ += "  extended by " + Name(extended_by) + "\n";
  text_ += Items(Get_Item_List(declaration, tree_), 2);
}

inline std::string Tree_Writer::Items(Tree_Node_Ref First, int Indent) {
  std::string text;
  for (Tree_Node_Ref item = First; item != No_Tree_Node;
       item = Prj::Tree::Get_Next_Item(item, tree_)) {
    text += Declaration(Prj::Tree::Get_Item_Content(item, tree_), Indent);
  }
  return text;
}

inline std::string Tree_Writer::Declaration(Tree_Node_Ref Node, int Indent) {
  using namespace Prj::Tree;
  const std::string margin(static_cast<std::size_t>(Indent), ' ');
  std::string text = margin;
  switch (Get_Node_Kind(Node, tree_)) {
    case Tree_Node_Kind::N_VARIABLE_DECLARATION:
    case Tree_Node_Kind::N_TYPED_VARIABLE_DECLARATION: {
      text += Name(Node);
      const bool typed = Get_Node_Kind(Node, tree_) == Tree_Node_Kind::N_TYPED_VARIABLE_DECLARATION;
      if (typed && Get_Type_Decl(Node, tree_) != No_Tree_Node) {
        text += " : " + Name(Get_Type_Decl(Node, tree_));
      }
      text += " [" + Kind_Image(Get_Value_Kind(Node, tree_)) +
              "] := " + Expression(Get_Value_Expr(Node, tree_)) + "\n";
      return text;
    }
    case Tree_Node_Kind::N_ATTRIBUTE_DECLARATION: {
      text += "for " + Name(Node);
      if (Get_Array_Index(Node, tree_) != Namet::Null_Name_Ref) {
        text += " (\"" + Namet::Text_Of(Get_Array_Index(Node, tree_)) + "\"";
        if (Get_Unit_Index(Node, tree_) != 0) {
          text += " at " + std::to_string(Get_Unit_Index(Node, tree_));
        }
        text += ")";
      }
      text += " [" + Kind_Image(Get_Value_Kind(Node, tree_)) + "] use ";
      if (Get_Value_Expr(Node, tree_) != No_Tree_Node) {
        text += Expression(Get_Value_Expr(Node, tree_));
      } else {
        text += "copy of " + Name(Get_Copy_Project(Node, tree_));
        if (Get_Copy_Package(Node, tree_) != No_Tree_Node) {
          text += "." + Name(Get_Copy_Package(Node, tree_));
        }
      }
      return text + "\n";
    }
    case Tree_Node_Kind::N_STRING_TYPE_DECLARATION: {
      text += "type " + Name(Node) + " is (";
      for (Tree_Node_Ref l = Get_Literal_List(Node, tree_); l != No_Tree_Node;
           l = Get_Next_Literal(l, tree_)) {
        if (l != Get_Literal_List(Node, tree_)) text += ", ";
        text += "\"" + Namet::Text_Of(Get_Text(l, tree_)) + "\"";
      }
      return text + ")\n";
    }
    case Tree_Node_Kind::N_PACKAGE_DECLARATION: {
      text += "package " + Name(Node);
      if (Get_Value_Kind(Node, tree_) == Prj::Value_Kind::SINGLE) text += " (unknown)";
      if (Get_Renamed_From(Node, tree_) != No_Tree_Node) {
        return text + " renames " + Name(Get_Renamed_From(Node, tree_)) + "\n";
      }
      return text + "\n" + Items(Get_Item_List(Node, tree_), Indent + 2);
    }
    case Tree_Node_Kind::N_CASE_CONSTRUCTION: {
      const Tree_Node_Ref selector = Get_Case_Selector(Node, tree_);
      text += "case " + (selector == No_Tree_Node ? std::string("?") : Name(selector)) + "\n";
      for (Tree_Node_Ref w = Get_When_List(Node, tree_); w != No_Tree_Node;
           w = Get_Next_When(w, tree_)) {
        text += margin + "  when ";
        const Tree_Node_Ref first = Get_Choice_List(w, tree_);
        if (first == No_Tree_Node) text += "others";
        for (Tree_Node_Ref l = first; l != No_Tree_Node; l = Get_Next_Literal(l, tree_)) {
          if (l != first) text += " | ";
          text += "\"" + Namet::Text_Of(Get_Text(l, tree_)) + "\"";
        }
        text += "\n" + Items(Get_Item_List(w, tree_), Indent + 4);
      }
      return text;
    }
    default:
      return text + std::string(Prj::Tree::Image(Get_Node_Kind(Node, tree_))) + "\n";
  }
}

inline std::string Tree_Writer::Expression(Tree_Node_Ref Node) {
  using namespace Prj::Tree;
  if (Node == No_Tree_Node) return "<none>";
  std::string text;
  for (Tree_Node_Ref t = Get_Term_List(Node, tree_); t != No_Tree_Node;
       t = Get_Next_Term(t, tree_)) {
    if (!text.empty()) text += " & ";
    text += Term(Get_Term_Content(t, tree_));
  }
  return text.empty() ? "<empty>" : text;
}

inline std::string Tree_Writer::Term(Tree_Node_Ref Node) {
  using namespace Prj::Tree;
  if (Node == No_Tree_Node) return "<none>";
  switch (Get_Node_Kind(Node, tree_)) {
    case Tree_Node_Kind::N_LITERAL_STRING: {
      std::string text = "\"" + Namet::Text_Of(Get_Text(Node, tree_)) + "\"";
      if (Get_Unit_Index(Node, tree_) != 0) {
        text += " at " + std::to_string(Get_Unit_Index(Node, tree_));
      }
      return text;
    }
    case Tree_Node_Kind::N_LITERAL_STRING_LIST: {
      std::string text = "(";
      for (Tree_Node_Ref e = Get_Expr_List(Node, tree_); e != No_Tree_Node;
           e = Get_Next_Expr(e, tree_)) {
        if (e != Get_Expr_List(Node, tree_)) text += ", ";
        text += Expression(e);
      }
      return text + ")";
    }
    case Tree_Node_Kind::N_VARIABLE_REFERENCE:
    case Tree_Node_Kind::N_ATTRIBUTE_REFERENCE: {
      std::string text;
      if (Get_Referenced_Project(Node, tree_) != No_Tree_Node) {
        text += Name(Get_Referenced_Project(Node, tree_)) + ".";
      }
      if (Get_Referenced_Package(Node, tree_) != No_Tree_Node) {
        text += Name(Get_Referenced_Package(Node, tree_)) + ".";
      }
      const bool attribute = Get_Node_Kind(Node, tree_) == Tree_Node_Kind::N_ATTRIBUTE_REFERENCE;
      text += (attribute ? "'" : "") + Name(Node);
      if (attribute && Get_Array_Index(Node, tree_) != Namet::Null_Name_Ref) {
        text += "(\"" + Namet::Text_Of(Get_Array_Index(Node, tree_)) + "\")";
      }
      return text + "{" + Kind_Image(Get_Value_Kind(Node, tree_)) + "}";
    }
    case Tree_Node_Kind::N_EXTERNAL_VALUE: {
      std::string text = "external(";
      const Tree_Node_Ref key = Get_External_Key(Node, tree_);
      text += key == No_Tree_Node ? "?" : "\"" + Namet::Text_Of(Get_Text(key, tree_)) + "\"";
      if (Get_External_Fallback(Node, tree_) != No_Tree_Node) {
        text += ", " + Expression(Get_External_Fallback(Node, tree_));
      }
      return text + ")";
    }
    default:
      return std::string(Prj::Tree::Image(Get_Node_Kind(Node, tree_)));
  }
}

// A scratch directory of project files that is the current directory while it lives.
class Parser_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Start_Units();
    previous_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(files_.Root());
    Prj::Tree::Init_Tree(tree_);
  }

  void TearDown() override { std::filesystem::current_path(previous_directory_); }

  // Writes a project file (or any file) below the scratch directory.
  std::string Write(std::string_view Relative, std::string_view Text) {
    return files_.Write_File(Relative, Text);
  }

  const std::string& Root() const { return files_.Root(); }

  // Parses the root project file Name as a build does, with every message reported.
  Parse_Outcome Parse(std::string_view Name,
                      Prj::Decls::Packages_To_Check Packages = Build_Packages) {
    Parse_Outcome outcome;
    Test_Support::Descriptor_Capture out(1);
    Test_Support::Descriptor_Capture err(2);
    outcome.Project = Prj::Part::Parse_Root_Project(tree_, Name, true, Packages, false);
    Console_Out::Flush();
    outcome.Err = err.Finish();
    outcome.Out = out.Finish();
    return outcome;
  }

  // The messages of a parse of the root project file Name with the scratch directory's
  // path written as "@".
  std::string Messages_Of(std::string_view Name) { return Without_Root(Parse(Name).Err); }

  // The scratch directory's path as the reader's canonical paths write it, folded.
  std::string Folded_Root() const {
    std::string root = Root();
    Host::Fold_File_Name_Case(root);
    return root;
  }

  // Text with the scratch directory's path, as written or folded, written as "@".
  std::string Without_Root(std::string Text) const {
    for (const std::string& root : {Root(), Folded_Root()}) {
      for (std::size_t at = Text.find(root); at != std::string::npos; at = Text.find(root, at)) {
        Text.replace(at, root.size(), "@");
      }
    }
    return Text;
  }

  std::string Tree_Text(Tree_Node_Ref Project) {
    return Tree_Writer(tree_, Root()).Projects(Project);
  }

  Syntax_Tree tree_;

 private:
  Test_Support::Temp_Tree files_;
  std::filesystem::path previous_directory_;
};

}  // namespace Parser_Test_Support

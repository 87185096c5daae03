#include "project/reader/prj-load.hpp"

#include <memory>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/options.hpp"
#include "project/processor/prj-proc.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/prj-part.hpp"
#include "project/reader/prj-tree.hpp"

namespace Prj::Load {

namespace {

// The syntax trees of the readings of this run. Each reading gets its own, which stays
// valid to the end of the run.
std::vector<std::unique_ptr<Prj::Tree::Syntax_Tree>> Trees;

// Where a reading is: before the evaluation began, the messages are the parse's business.
enum class Step { PARSING, EVALUATING, DONE };

Project_Ref Read(Project_Tables& Tables, std::string_view File_Name,
                 Prj::Decls::Packages_To_Check Packages, Step& At) {
  Trees.push_back(std::make_unique<Prj::Tree::Syntax_Tree>());
  Prj::Tree::Syntax_Tree& tree = *Trees.back();
  Prj::Tree::Init_Tree(tree);
  const Prj::Tree::Tree_Node_Ref root =
      Prj::Part::Parse_Root_Project(tree, File_Name, false, Packages, false);
  if (root == Prj::Tree::No_Tree_Node) return No_Project;
  At = Step::EVALUATING;
  const Prj::Proc::Evaluation_Result result =
      Prj::Proc::Evaluate_Tree(Tables, root, tree, nullptr, Options::Link_Following);
  At = Step::DONE;
  Errutil::Report_Messages("project");
  return result.Success ? result.Project : No_Project;
}

// An exception caught during the evaluation or the check: the messages gathered so far
// are written first, so that none of them is lost, then the exception's two lines.
void Report_Failure(const Types::Named_Exception& Exception, Step At) {
  if (At == Step::EVALUATING) {
    try {
      Errutil::Report_Messages("project");
    } catch (const Types::Named_Exception&) {
      // The exception that stopped the reading is the one to report.
    } catch (const std::exception&) {
    }
  }
  Console_Out::Use_Standard_Output();
  Write_Exception_Lines(Exception);
}

}  // namespace

Project_Ref Parse_And_Process(Project_Tables& Tables, std::string_view File_Name,
                              Prj::Decls::Packages_To_Check Packages) {
  Step at = Step::PARSING;
  // The reading creates, renames and removes no files, directories or links: what it learns
  // of them holds until it returns.
  const Host::Steady_Tree steady;
  try {
    return Read(Tables, File_Name, Packages, at);
  } catch (...) {
    Report_Failure(Types::Caught_Exception(), at);
  }
  return No_Project;
}

void Set_Trace_Level(Trace_Level Level) { Prj::Current_Trace = Level; }

void Write_Exception_Lines(const Types::Named_Exception& Exception) {
  std::string information = Exception.Name();
  if (!Exception.Message().empty()) information += ": " + Exception.Message();
  Console_Out::Put_Text_Line(information);
  Console_Out::Put_Text_Line("Exception " + Exception.Name() +
                             " raised, while processing project file");
}

void Initialize() { Trees.clear(); }

}  // namespace Prj::Load

// The layout of project files, as a user meets it: a build reads any layout that the
// language allows and says nothing of it, since no switch of the program turns the style
// checks on.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cli/cli_harness.hpp"

namespace {

using Cli::Cli_Tree;
using Cli::Run_Result;

// The same two projects, laid out neatly or as untidily as the language allows: tabs,
// capitals in reserved words and attribute names, missing and extra blanks, comments
// without their blanks, a long line, trailing blanks, runs of blank lines, CR LF line ends
// and a form feed.
struct Layout {
  std::string_view Root;
  std::string_view Lib;
};

constexpr Layout Tidy = {
    "--  The root of the program, as long as the untidy one.\n"
    "\n"
    "with \"lib\";\n"
    "\n"
    "project Root is\n"
    "   for Languages use (\"c\");\n"
    "   for Source_Dirs use (\"src\");\n"
    "   for Object_Dir use \"obj\";\n"
    "   --  Executables go beside the objects.\n"
    "   for Exec_Dir use project'Object_Dir;\n"
    "end Root;\n",
    "project Lib is\n"
    "   for Languages use (\"c\");\n"
    "   for Source_Dirs use (\"libsrc\");\n"
    "   for Object_Dir use \"libobj\";\n"
    "end Lib;\n"};

constexpr Layout Untidy = {
    "WITH \"lib\" ;--the library\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    "Project Root IS\t\n"
    "  for languages USE(\"c\") ;   \n"
    "\tfor Source_Dirs use (  \"src\"  ) ; -- x\n"
    "     for Object_Dir use \"obj\";                                                             "
    "           --  a long line\n"
    "   for Exec_Dir use Project'object_dir;\f"
    "END Root ;\n"
    "\n"
    "\n",
    "project Lib is  --x\n"
    "for Languages use(\"c\");for Source_Dirs use (\"libsrc\");\n"
    "      for Object_Dir use \"libobj\";\n"
    "end Lib;"};

// Runs a verbose compile-only build of the layout in a fresh tree; the tree's path in what
// it wrote is "@".
Run_Result Build(const Layout& Files) {
  const Cli_Tree tree;
  tree.Write_Files({{"root.vok", Files.Root},
                    {"lib.vok", Files.Lib},
                    {"src/a.c", "int a(void) { return 0; }\n"},
                    {"libsrc/l.c", "int l(void) { return 0; }\n"}});
  tree.Make_Dir("obj");
  tree.Make_Dir("libobj");
  Run_Result result = tree.Run({"-v", "-c", "-Proot.vok"});
  for (std::string* text : {&result.Out, &result.Err}) {
    for (std::size_t at = text->find(tree.Root()); at != std::string::npos;
         at = text->find(tree.Root(), at)) {
      text->replace(at, tree.Root().size(), "@");
    }
  }
  return result;
}

TEST(Project_Layout, ABuildWritesTheSameForAnyLayout) {
  const Run_Result tidy = Build(Tidy);
  const Run_Result untidy = Build(Untidy);
  EXPECT_EQ(tidy.Status, 0) << tidy.Err;
  EXPECT_EQ(untidy.Status, 0) << untidy.Err;
  EXPECT_EQ(untidy.Err, "");
  EXPECT_EQ(untidy.Out, tidy.Out);
  EXPECT_EQ(untidy.Out.find("(style)"), std::string::npos) << untidy.Out;
  // The build did compile both sources.
  EXPECT_NE(untidy.Out.find("a.c"), std::string::npos) << untidy.Out;
  EXPECT_NE(untidy.Out.find("l.c"), std::string::npos) << untidy.Out;
}

}  // namespace

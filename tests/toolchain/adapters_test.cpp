// The built compiler adapters kcc and k++, run as zizerav runs them: the host compiler that
// each chooses, the arguments and CPATH that it hands on (through a recording stand-in of
// the host compiler), how a host that cannot run ends, and real compiles through this
// machine's compilers.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_tree.hpp"

namespace {

using Test_Support::Read_Whole_File;
using Test_Support::Temp_Tree;
using Lines = std::vector<std::string>;

const std::string Adapters = ZIZERAV_ADAPTERS_DIR;
// The machine's own folders of programs, where the real compilers are.
const std::string System_Path = "/usr/local/bin:/usr/bin:/bin";

struct Outcome {
  int Status = -1;  // exit status; -1 when ended by a signal or not started
  std::string Err;
};

// A variable of the adapter's environment; no value leaves it unset.
using Variable = std::pair<std::string, std::optional<std::string>>;

// Runs the adapter Name with Arguments in Directory, with an environment holding only PATH
// (Path) and Variables.
Outcome Run_Adapter(const std::string& Name, const Lines& Arguments, const std::string& Directory,
                    const std::string& Path, const std::vector<Variable>& Variables = {}) {
  const Temp_Tree captures;
  const std::string err_file = captures.Path("err");
  const std::string program = Adapters + "/" + Name;
  Lines argument_texts = {Name};
  argument_texts.insert(argument_texts.end(), Arguments.begin(), Arguments.end());
  Lines environment_texts = {"PATH=" + Path};
  for (const auto& [variable, value] : Variables) {
    if (value) environment_texts.push_back(variable + "=" + *value);
  }
  std::vector<char*> arguments;
  for (std::string& text : argument_texts) arguments.push_back(text.data());
  arguments.push_back(nullptr);
  std::vector<char*> environment;
  for (std::string& text : environment_texts) environment.push_back(text.data());
  environment.push_back(nullptr);

  // The adapter runs in Directory: the child changes there before it executes.
  const std::string start = std::filesystem::current_path().string();
  std::filesystem::current_path(Directory);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, arguments.data(),
                                    environment.data());
  ::posix_spawn_file_actions_destroy(&actions);
  std::filesystem::current_path(start);
  Outcome outcome;
  int status = 0;
  if (spawned != 0 || ::waitpid(child, &status, 0) != child) return outcome;
  outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.Err = Read_Whole_File(err_file);
  return outcome;
}

// A tree with stand-ins of host compilers in bin/: each records its own name, every
// argument in brackets and CPATH into record.txt, and ends with HOST_STATUS (0 by default).
class Adapter_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"cc", "c++", "other-cc"}) {
      const std::string path = tree_.Write_File(
          std::string("bin/") + name,
          "#!/bin/sh\n"
          "{\n"
          "  echo 'ran " + std::string(name) + "'\n"
          "  for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
          "  if [ -n \"${CPATH+set}\" ]; then printf 'CPATH [%s]\\n' \"$CPATH\";\n"
          "  else echo 'CPATH unset'; fi\n"
          "} > \"$RECORD\"\n"
          "exit \"${HOST_STATUS:-0}\"\n");
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
  }

  // Runs Adapter with Arguments, the stand-ins first on PATH and record.txt as the record;
  // what the stand-in recorded, one line per entry.
  Lines Recorded(const std::string& Adapter, const Lines& Arguments,
                 std::vector<Variable> Variables = {}) const {
    Variables.emplace_back("RECORD", tree_.Path("record.txt"));
    const Outcome outcome =
        Run_Adapter(Adapter, Arguments, tree_.Root(), Stand_In_Path(), Variables);
    EXPECT_EQ(outcome.Status, 0) << outcome.Err;
    Lines lines;
    std::string text = Read_Whole_File(tree_.Path("record.txt"));
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
      start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }

  std::string Stand_In_Path() const { return tree_.Path("bin") + ":" + System_Path; }

  Temp_Tree tree_;
};

// The argument list is handed on unchanged, with the rule's target added last exactly when
// a dependency file is asked for and the object after the last "-o" can name it.
TEST_F(Adapter_Test, ArgumentsPassThroughAndTheRuleIsNamedAfterTheObject) {
  struct Case {
    Lines Arguments;
    std::string Added;  // the argument added last, or empty
  };
  const std::vector<Case> cases = {
      {{"-x", "c", "-c", "/s/Main.c", "-o", "main.o", "-Wp,-MD,main.d"}, "-Wp,-MT,main.o"},
      {{"-c", "a.c", "-o", "a.o"}, ""},
      {{"-c", "a.c", "-Wp,-MD,a.d"}, ""},
      {{"-c", "a.c", "-Wp,-MD,a.d", "-o"}, ""},
      {{"-c", "a.c", "-o", "x,y.o", "-Wp,-MD,a.d"}, ""},
      {{"-c", "a.c", "-o", "", "-Wp,-MD,a.d"}, ""},
      {{"-c", "a.c", "-o", "a.o", "-Wp,-MD"}, ""},
      {{"-c", "a.c", "-o", "a.o", "-Wp,-MT,b.o"}, ""},
      {{"-o", "first.o", "-c", "a.c", "-o", "second.o", "-Wp,-MD,a.d"}, "-Wp,-MT,second.o"},
      {{"-o", "-o", "x.o", "-Wp,-MD,a.d"}, "-Wp,-MT,x.o"},
      {{"-Wp,-MD,", "", "two words", "-o", "o.o", "'q'", "-o"}, "-Wp,-MT,o.o"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    Lines expected = {"ran cc"};
    for (const std::string& argument : c.Arguments) expected.push_back("[" + argument + "]");
    if (!c.Added.empty()) expected.push_back("[" + c.Added + "]");
    expected.push_back("CPATH unset");
    std::string shown;
    for (const std::string& argument : c.Arguments) shown += " '" + argument + "'";
    EXPECT_EQ(Recorded("kcc", c.Arguments), expected) << "kcc" << shown;
  }
}

// CPATH reaches the host with ':' where the target writes ';', and only then changed.
TEST_F(Adapter_Test, IncludePathReachesTheHostInItsOwnForm) {
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, "CPATH unset"},
      {"", "CPATH []"},
      {"/a;/b;;/c;", "CPATH [/a:/b::/c:]"},
      {"/a:/b", "CPATH [/a:/b]"},
      {"/one dir", "CPATH [/one dir]"},
  };
  for (const auto& [given, handed_on] : cases) {
    for (const char* adapter : {"kcc", "k++"}) {
      const Lines recorded = Recorded(adapter, {"-c", "a.c"}, {{"CPATH", given}});
      ASSERT_FALSE(recorded.empty());
      EXPECT_EQ(recorded.back(), handed_on) << adapter << " with CPATH " << given.value_or("unset");
    }
  }
}

// kcc runs KCC_HOST_CC, else cc; k++ runs KCC_HOST_CXX, else c++, whatever KCC_HOST_CC says.
TEST_F(Adapter_Test, EachAdapterRunsItsOwnHostCompiler) {
  const std::string other = tree_.Path("bin/other-cc");
  struct Case {
    const char* Adapter;
    std::optional<std::string> Host_Cc, Host_Cxx;
    std::string Ran;
  };
  const std::vector<Case> cases = {
      {"kcc", std::nullopt, std::nullopt, "ran cc"},
      {"kcc", "", std::nullopt, "ran cc"},
      {"kcc", other, std::nullopt, "ran other-cc"},
      {"kcc", "other-cc", std::nullopt, "ran other-cc"},
      {"kcc", std::nullopt, other, "ran cc"},
      {"k++", std::nullopt, std::nullopt, "ran c++"},
      {"k++", std::nullopt, "", "ran c++"},
      {"k++", std::nullopt, other, "ran other-cc"},
      {"k++", other, std::nullopt, "ran c++"},
  };
  for (const Case& c : cases) {
    const Lines recorded = Recorded(c.Adapter, {"-c", "a.c"},
                                    {{"KCC_HOST_CC", c.Host_Cc}, {"KCC_HOST_CXX", c.Host_Cxx}});
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.front(), c.Ran) << c.Adapter << " with KCC_HOST_CC "
                                       << c.Host_Cc.value_or("unset") << ", KCC_HOST_CXX "
                                       << c.Host_Cxx.value_or("unset");
  }
}

// The adapter ends as its host compiler ends; a host that cannot run ends it as a shell
// would end a command it could not run, with a message that names the host.
TEST_F(Adapter_Test, EndsAsTheHostEndsOrAsAShellWhenTheHostCannotRun) {
  const std::string not_executable = tree_.Write_File("plain.txt", "not a program\n");
  ::chmod(not_executable.c_str(), 0644);
  struct Case {
    std::string Host;
    int Status;
    bool Names_Host;
  };
  const std::vector<Case> cases = {
      {"other-cc", 3, false},
      {tree_.Path("absent/cc"), 127, true},
      {"no-such-compiler", 127, true},
      {not_executable, 126, true},
  };
  for (const Case& c : cases) {
    const Outcome outcome =
        Run_Adapter("kcc", {"-c", "a.c"}, tree_.Root(), Stand_In_Path(),
                    {{"KCC_HOST_CC", c.Host}, {"HOST_STATUS", "3"},
                     {"RECORD", tree_.Path("record.txt")}});
    EXPECT_EQ(outcome.Status, c.Status) << c.Host;
    if (c.Names_Host) {
      EXPECT_EQ(outcome.Err.rfind("kcc: ", 0), 0u) << outcome.Err;
      EXPECT_NE(outcome.Err.find("\"" + c.Host + "\""), std::string::npos) << outcome.Err;
    } else {
      EXPECT_EQ(outcome.Err, "");
    }
  }
}

// Through this machine's compilers: a header found through a CPATH in the target's form,
// and a dependency file whose rule names the object as given, not after the source, whose
// letter case differs.
TEST(Adapter_Compile, CompilesThroughTheHostWithTheTargetsConventions) {
  const Temp_Tree tree;
  tree.Write_File("include/second/found.h", "#define FOUND 1\n");
  tree.Write_File("src/Main.c", "#include <found.h>\nint main(void) { return FOUND - 1; }\n");
  tree.Write_File("src/Part.cpp", "#include <found.h>\nint part() { return FOUND; }\n");
  const std::string obj = tree.Make_Dir("obj");
  const std::string cpath = tree.Path("include/first") + ";" + tree.Path("include/second");
  struct Case {
    const char* Adapter;
    const char* Language;
    const char* Source;
    const char* Base;
  };
  for (const Case& c :
       {Case{"kcc", "c", "Main.c", "main"}, Case{"k++", "c++", "Part.cpp", "part"}}) {
    const std::string base = c.Base;
    const Outcome outcome =
        Run_Adapter(c.Adapter,
                    {"-x", c.Language, "-c", tree.Path(std::string("src/") + c.Source), "-o",
                     base + ".o", "-Wp,-MD," + base + ".d"},
                    obj, System_Path, {{"CPATH", cpath}});
    ASSERT_EQ(outcome.Status, 0) << c.Adapter << ": " << outcome.Err;
    EXPECT_TRUE(std::filesystem::exists(obj + "/" + base + ".o")) << c.Adapter;
    const std::string rule = Read_Whole_File(obj + "/" + base + ".d");
    EXPECT_EQ(rule.rfind(base + ".o: ", 0), 0u) << rule;
    EXPECT_NE(rule.find(tree.Path("include/second/found.h")), std::string::npos) << rule;
  }
}

}  // namespace

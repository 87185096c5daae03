/*
 * Runs the built program in a child process with a prepared directory, argument list and
 * environment, and collects its exit status and output. Start forks and hands back the process id
 * with the captures directory; Finish waits for that process, then reads the captures. Run chains
 * the two, while Run_Together starts a whole batch before its first wait. Output goes to files,
 * not pipes, so a run never blocks on a reader busy with another.
 */
#include "cli/cli_harness.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/host.hpp"

namespace Cli {

namespace {

// The machine's own folders of programs, after the adapters and the stand-in: where the
// adapters find the host compilers and the stand-in its shell.
constexpr std::string_view System_Path = "/usr/local/bin:/usr/bin:/bin";

const std::string Program = ZIZERAV_BINARY;
// How long a program of a tree may stay silent before its output is taken as ended.
constexpr int Program_Output_Wait_Ms = 10000;
const std::string Source_Dir = ZIZERAV_SOURCE_DIR;

// Builds the child's whole environment; nothing is inherited from the test process. A known name
// is overwritten in place, so {"HOME", "/x"} leaves a single HOME=/x. Appended entries are
// searched too, so the later of two equal names in Extra wins.
std::vector<std::string> Environment_Of(const Cli_Tree& Tree, const std::vector<Env_Entry>& Extra) {
  std::vector<Env_Entry> entries = {
      {"PATH", std::string(ZIZERAV_ADAPTERS_DIR) + ":" + Source_Dir + "/toolchain/test:" +
                   std::string(System_Path)},
      {"HOME", Tree.Root()},
      {"LC_ALL", "C"},
      {"ZELKMAKE_LOG", Tree.Path("zelkmake.log")},
  };
  for (const Env_Entry& entry : Extra) {
    bool replaced = false;
    for (Env_Entry& known : entries) {
      if (known.first == entry.first) {
        known.second = entry.second;
        replaced = true;
      }
    }
    if (!replaced) entries.push_back(entry);
  }
  std::vector<std::string> texts;
  for (const auto& [name, value] : entries) texts.push_back(name + "=" + value);
  return texts;
}

// The pointers lead into the strings of Texts, which must outlive them and stay unchanged until
// execve. The closing null pointer marks the end of the list for execve.
std::vector<char*> Pointers_To(std::vector<std::string>& Texts) {
  std::vector<char*> pointers;
  for (std::string& text : Texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

void Cli_Tree::Write_Files(const std::vector<Tree_File>& Files) const {
  for (const auto& [relative, text] : Files) Write_File(relative, text);
}

void Cli_Tree::Set_Age(std::string_view Relative, std::int64_t Seconds_Ago) const {
  const auto when = std::filesystem::file_time_type::clock::now() -
                    std::chrono::seconds(Seconds_Ago);
  // Throws when the file does not exist, so a case has to write the file before ageing it.
  std::filesystem::last_write_time(Path(Relative), when);
}

std::string Cli_Tree::Read(std::string_view Relative) const {
  return Test_Support::Read_Whole_File(Path(Relative));
}

bool Cli_Tree::Exists(std::string_view Relative) const {
  std::error_code ignored;
  return std::filesystem::exists(Path(Relative), ignored);
}

std::unique_ptr<Cli_Tree::Started_Run> Cli_Tree::Start(const std::vector<std::string>& Arguments,
                                                       std::string_view Directory,
                                                       const std::vector<Env_Entry>& Extra) const {
  // The captures live outside the tree, so that the program never sees them.
  auto started = std::make_unique<Started_Run>();
  const std::string out_file = started->Captures.Path("out");
  const std::string err_file = started->Captures.Path("err");
  // The directory is entered one component at a time from the root, so that a case may run
  // the program in a directory whose path is longer than any one call takes.
  std::vector<std::string> steps = {Root()};
  // "Work/Proj" gives the steps Root(), Work, Proj. Directory has to be relative: a leading slash
  // would become a step of its own and lead out of the tree.
  for (const auto& component : std::filesystem::path(Directory)) {
    if (!component.empty()) steps.push_back(component.string());
  }
  std::vector<std::string> argument_texts = {"zizerav"};
  argument_texts.insert(argument_texts.end(), Arguments.begin(), Arguments.end());
  std::vector<std::string> environment_texts = Environment_Of(*this, Extra);
  std::vector<char*> arguments = Pointers_To(argument_texts);
  std::vector<char*> environment = Pointers_To(environment_texts);

  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // A failed open, dup2, chdir or execve ends the child with 127, which Finish reports as an
    // ordinary exit status. _exit keeps the child from running the test process's exit handlers.
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int input = ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || input < 0 || ::dup2(input, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0) {
      ::_exit(127);
    }
    for (const std::string& step : steps) {
      if (::chdir(step.c_str()) != 0) ::_exit(127);
    }
    ::execve(Program.c_str(), arguments.data(), environment.data());
    ::_exit(127);
  }
  started->Process = child;
  return started;
}

// Call it once for each run: a second waitpid on the same process fails and leaves the result at
// its defaults, as after a failed fork.
Run_Result Cli_Tree::Finish(const Started_Run& Started) {
  Run_Result result;
  int status = 0;
  if (Started.Process < 0 || ::waitpid(Started.Process, &status, 0) != Started.Process) {
    return result;
  }
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Out = Test_Support::Read_Whole_File(Started.Captures.Path("out"));
  result.Err = Test_Support::Read_Whole_File(Started.Captures.Path("err"));
  return result;
}

Run_Result Cli_Tree::Run(const std::vector<std::string>& Arguments, std::string_view Directory,
                         const std::vector<Env_Entry>& Extra) const {
  // The temporary from Start lives to the end of this statement, so the captures still exist while
  // Finish reads them.
  return Finish(*Start(Arguments, Directory, Extra));
}

std::vector<Run_Result> Cli_Tree::Run_Together(const std::vector<std::vector<std::string>>& Runs,
                                               std::string_view Directory,
                                               const std::vector<Env_Entry>& Extra) const {
  std::vector<std::unique_ptr<Started_Run>> started;
  for (const std::vector<std::string>& arguments : Runs) {
    started.push_back(Start(arguments, Directory, Extra));
  }
  // Waiting inside the loop above would make the runs follow one another. Waiting in starting
  // order keeps the results in step with Runs, whichever process ends first.
  std::vector<Run_Result> results;
  for (const auto& run : started) results.push_back(Finish(*run));
  return results;
}

std::string Cli_Tree::Program_Output(std::string_view Relative) const {
  Host::Captured_Process program;
  std::string text;
  if (!program.Start(Path(Relative), {}, true)) return "(cannot be started)";
  // The limit applies to each wait, not to the whole run, so a program that keeps writing may take
  // longer in all.
  while (program.Wait_For_Text(Program_Output_Wait_Ms, text) ==
         Host::Captured_Process::Wait_Result::TEXT) {
  }
  program.Close();
  return text;
}

}  // namespace Cli

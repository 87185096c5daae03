// Compiling one non-Ada source: the dependency capture of a compiler that is not kcc-like,
// the compile run, and the checks of its object.
//
// A compile that fails in any way must make the next run compile the source again, so the
// old object goes before the compiler runs (a compiler that writes nothing then leaves no
// object that could pass for a new one) and the dependency file goes when the compile
// fails (it may describe inputs that the failed object never saw).
//
// The old object and dependency file go before anything is written, whatever they are: a
// symbolic link in their place (which a repository can carry) would otherwise have the
// compiler write through it into a file elsewhere. The captured rule is written beside
// its file under a fresh name and then takes the file's place, so that it too is never
// written through a link.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "core/types.hpp"
#include "driver/lib_target.hpp"
#include "driver/makevok.hpp"

namespace Makevok {

namespace {

// The preprocessor option through which a kcc-like compiler writes its dependency file;
// its argument ends at the next comma.
constexpr std::string_view Dependency_Switch = "-Wp,-MD,";

// The files of one compile as the machine spells them: the source (a full path) and the
// object and dependency files (simple names in the current directory, the project's
// object directory).
struct Files_On_Disk {
  std::string Source;
  std::string Object;
  std::string Dependency;
};

Files_On_Disk On_Disk(const Prj::Foreign_Source& Source) {
  return {Host::Spelling_On_Disk(Namet::Text_Of(Source.Path)),
          Host::Spelling_On_Disk(Namet::Text_Of(Source.Object_Name)),
          Host::Spelling_On_Disk(Namet::Text_Of(Source.Dep_Name))};
}

// Deletes the entry Path, a link itself rather than what it names, unless it is a
// directory; nothing when there is none.
void Delete_Entry(const std::string& Path) { (void)Host::Delete_File(Path); }

// Whatever a tool run wrote, the stamps and normal forms learnt before it may be stale.
void After_Tool_Run() { Reset_Dependency_Cache(); }

// Appends Text's complete lines, each without its CR and LF, to Rule, and keeps in Text
// what follows the last line feed.
void Take_Complete_Lines(std::string& Text, std::string& Rule) {
  std::size_t start = 0;
  for (std::size_t end = Text.find('\n'); end != std::string::npos;
       end = Text.find('\n', start)) {
    for (std::size_t i = start; i < end; ++i) {
      if (Text[i] != '\r') Rule += Text[i];
    }
    Rule += '\n';
    start = end + 1;
  }
  Text.erase(0, start);
}

// Reads the running capture into Rule until the compiler closes its output; false when it
// stays silent too long or the pipe fails.
bool Copy_Capture(std::string& Rule) {
  std::string pending;
  for (;;) {
    switch (Expect_Process.Wait_For_Text(Capture_Timeout_Ms, pending)) {
      case Host::Captured_Process::Wait_Result::TEXT:
        Take_Complete_Lines(pending, Rule);
        break;
      case Host::Captured_Process::Wait_Result::ENDED:
        // Text after the last line feed is not a line and is not written.
        Take_Complete_Lines(pending, Rule);
        return true;
      case Host::Captured_Process::Wait_Result::TIMED_OUT:
      case Host::Captured_Process::Wait_Result::FAILED:
        return false;
    }
  }
}

// The dependency capture of a compiler that is not kcc-like: the compiler run with "-M"
// writes the make rule on its standard output, which becomes the dependency file. Its
// standard error reaches the user. The file is left only when the whole rule was
// written and the run ended well; otherwise the next run's up-to-date test finds no
// dependency file and compiles the source again.
void Capture_Dependencies(const Prj::Foreign_Source& Source, const Files_On_Disk& Files,
                          const Prj::Project_Record& Project) {
  const Language_Index language = Source.Language;
  Empty_Arguments();
  Push_Argument("-M", true);
  Push_Argument(Files.Source, true);
  Push_Package_Switches(Project, Switch_Section::COMPILER_SWITCHES, language, Source.File);
  Push_Argument_List(Compiler_Switches(language), true);
  Apply_Include_Path(Project, language);
  Echo_Command(*Compiler_Names(language), *Compiler_Paths(language), std::nullopt);
  Console_Out::Flush();
  // The old dependency file is gone already, so a capture that cannot start or complete
  // leaves none.
  if (!Expect_Process.Start(*Compiler_Paths(language), Current_Arguments(), false)) return;
  std::string rule;
  const bool captured = Copy_Capture(rule);
  const bool ended_well = Expect_Process.Close();
  After_Tool_Run();
  if (captured && ended_well) (void)Host::Replace_File(Files.Dependency, rule);
}

// Pushes the compile command of Source after its dependency capture (if any).
void Push_Compile_Command(const Prj::Foreign_Source& Source, const Files_On_Disk& Files,
                          const Prj::Project_Record& Project, bool Write_Dependencies) {
  const Language_Index language = Source.Language;
  const bool kcc_like = Kcc_Like(language);
  Empty_Arguments();
  if (kcc_like) {
    Push_Argument("-x", Options::Verbose_Flag);
    Push_Argument(Language_Name(language), Options::Verbose_Flag);
  }
  Push_Argument("-c", true);
  Push_Package_Switches(Project, Switch_Section::COMPILER_SWITCHES, language, Source.File);
  Push_Cached_Argument(Files.Source, true);
  if (Project.Library && Project.Library_Kind != Prj::Library_Build_Kind::STATIC) {
    Push_Cached_Argument(Lib_Target::Position_Independent_Switch(), true);
  }
  Push_Argument("-o", true);
  Push_Argument(Files.Object, true);
  if (kcc_like && Write_Dependencies) {
    Push_Argument(std::string(Dependency_Switch) + Files.Dependency, Options::Verbose_Flag);
  }
  Push_Argument_List(Compiler_Switches(language), true);
  Apply_Include_Path(Project, language);
}

// A dependency file name holding a comma would be cut at it by the preprocessor option
// that names it, and the pieces read as further options. Such a source is compiled
// without the option, and without its old dependency file, so the next run compiles it
// again.
bool Dependency_Name_Is_Safe(const Prj::Foreign_Source& Source, const Files_On_Disk& Files) {
  if (Files.Dependency.find(',') == std::string::npos) return true;
  Console_Out::Use_Standard_Error();
  Console_Out::Put_Text("warning: dependency file name \"");
  Console_Out::Put_Text(Namet::Text_Of(Source.Dep_Name));
  Console_Out::Put_Text_Line("\" contains a comma: not written");
  Console_Out::Use_Standard_Output();
  return false;
}

// The first check of the compile that fails, as the three pieces of its message; none
// when the object is there and new. Stores the object's stamp, as the run left it, in
// Stored.
std::optional<std::array<std::string, 3>> Check_Compile(bool Ran, Prj::Foreign_Source& Stored) {
  const Types::File_Stamp stamp = Osint::Stamp_Of_File_Name(Stored.Object_Name);
  Stored.Object_Stamp = stamp;
  if (!Ran) return std::array<std::string, 3>{"compilation of ", Namet::Text_Of(Stored.Path),
                                               " failed"};
  if (stamp == Types::Blank_Stamp) {
    return std::array<std::string, 3>{"object file ", Namet::Text_Of(Stored.Object_Name),
                                      " has not been created"};
  }
  if (Types::Stamp_Earlier(stamp, Stored.Source_Stamp)) {
    return std::array<std::string, 3>{"object file ", Namet::Text_Of(Stored.Object_Name),
                                      " has not been modified"};
  }
  return std::nullopt;
}

// Runs the compiler of Language on the command pushed. What it is asked to make, its
// object and dependency file, is all that it changes in the object directory, so the
// directory's kept listing takes them in rather than being read again for the next source.
bool Run_Compiler(Language_Index Language, const Files_On_Disk& Files) {
  const std::array<std::string, 2> made{Files.Object, Files.Dependency};
  const Host::Entry_Change change(made);
  return Host::Run_Program(*Compiler_Paths(Language), Current_Arguments());
}

}  // namespace

bool Compile_Foreign_Source(Prj::Foreign_Source_Ref Source, const Prj::Project_Record& Project,
                            bool Errors) {
  const Prj::Foreign_Source source = Project_Store->Foreign_Source_Table[Source];
  const Language_Index language = source.Language;
  if (!Compiler_Names(language).has_value()) Select_Compiler(language);
  const Files_On_Disk files = On_Disk(source);

  Delete_Entry(files.Object);
  Delete_Entry(files.Dependency);
  bool write_dependencies = true;
  if (Kcc_Like(language)) {
    write_dependencies = Dependency_Name_Is_Safe(source, files);
  } else {
    Capture_Dependencies(source, files, Project);
  }

  Push_Compile_Command(source, files, Project, write_dependencies);
  Echo_Command(*Compiler_Names(language), *Compiler_Paths(language),
               Kcc_Like(language) ? Last_Cpath : std::nullopt);
  Console_Out::Flush();
  const bool ran = Run_Compiler(language, files);
  After_Tool_Run();

  Prj::Foreign_Source& stored = Project_Store->Foreign_Source_Table[Source];
  const auto failure = Check_Compile(ran, stored);
  if (!failure.has_value()) return Errors;
  Delete_Entry(files.Dependency);
  Note_Error((*failure)[0], (*failure)[1], (*failure)[2]);
  return true;
}

}  // namespace Makevok

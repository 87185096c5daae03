// The build driver's state: what one run knows between its phases (the project store, the
// root project, the command-line flags that the driver keeps itself, the compiler of each
// language, the tables of link inputs and tool arguments), and the error accounting of the
// keep-going mode. Elaborate_Driver puts all of it at its start value; the program's start-up
// calls it once before any switch is read, and again for every fresh run in one process.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/osint.hpp"
#include "core/table.hpp"
#include "core/types.hpp"
#include "project/processor/prj-util.hpp"
#include "project/processor/prj.hpp"

namespace Makevok {

using Namet::Name_Ref;
using Prj::Language_Index;

// ---------------------------------------------------------------------------------------
// Types

// The part of the command line being read: the driver's own switches, those after
// "-largs", or those after "-cargs" (of Current_Language).
enum class Switch_Section : std::uint8_t { OWN_SWITCHES, LINKER_SWITCHES, COMPILER_SWITCHES };

// An object of the archive being checked: its project and source, and whether the
// archive's dependency file named it.
struct Archive_Member {
  Prj::Project_Ref Project = Prj::No_Project;
  Prj::Foreign_Source_Ref Source = Prj::No_Foreign_Source;
  bool Found = false;
};

// ---------------------------------------------------------------------------------------
// Scalar state

// The one project store of the run: its default contents after Elaborate_Driver, at the
// same address in every run of the process.
extern Prj::Project_Tables* Project_Store;
inline Prj::Project_Ref Top_Project = Prj::No_Project;  // the root project
inline std::optional<std::string> Top_Project_File;     // the "-P" file, none before
inline std::optional<std::string> Output_File_Name;     // the "-o" name, none before
inline bool Unique_Mode = false;           // unique-compile mode
inline bool Relink_Needed = false;         // the links must run whatever the stamps say
inline bool Cxx_Used = false;              // some project uses C++
inline bool Global_Archive_Stale = false;  // a source of a non-library project was compiled
inline std::int32_t Error_Count = 0;       // errors counted under "-k"
inline Switch_Section Current_Section = Switch_Section::OWN_SWITCHES;
inline Language_Index Current_Language = Prj::Ada_Language;
inline bool Project_File_Expected = false;  // the argument after "-P" is due
inline bool Output_File_Expected = false;   // the argument after "-o" is due
inline bool Banner_Shown = false;
inline bool Usage_Shown = false;
// "ide" and "compiler_command", entered by the command-line reading; none before.
inline Name_Ref Name_Ide = Namet::Null_Name_Ref;
inline Name_Ref Name_Compiler_Command = Namet::Null_Name_Ref;
// The value last given to the environment variable CPATH, none before the first. There is
// one such variable, so one value is remembered whatever the language that set it.
inline std::optional<std::string> Last_Cpath;

// The pattern of one line of a compiler's dependency output: from the start of the text,
// the shortest run of any characters (line ends included) up to a line feed.
inline constexpr std::string_view Line_Pattern_Text = "^.*?\n";
extern std::unique_ptr<std::regex> Line_Pattern;
// The compiler run whose dependency output is being captured; not open between captures.
extern Host::Captured_Process Expect_Process;
// How long the capture waits for each line of that output, in milliseconds, before it
// gives the capture up (tests shorten it).
inline constexpr int Default_Capture_Timeout_Ms = 10000;
inline int Capture_Timeout_Ms = Default_Capture_Timeout_Ms;

// ---------------------------------------------------------------------------------------
// Per-language state. Every language number from 1 has its slots, however many languages
// the command line and the projects register; a slot comes into being on first use with its
// start value. A number below 1 is an internal error.

// The compiler command chosen for Language, none before the choice.
std::optional<std::string>& Compiler_Names(Language_Index Language);
// Where that command was found on the PATH, none before.
std::optional<std::string>& Compiler_Paths(Language_Index Language);
// Whether the command's name ends in "kcc" or "k++"; false at start.
bool& Kcc_Like(Language_Index Language);
// The switches of the "-cargs" sections of Language, in command-line order.
std::vector<std::string>& Compiler_Switches(Language_Index Language);

// The built-in compiler of languages 1 to 3 ("zelkmake", "kcc", "k++"); none for others.
inline constexpr std::array<std::string_view, 3> Default_Compiler_Names = {"zelkmake", "kcc",
                                                                           "k++"};
std::optional<std::string> Default_Compiler_Name(Language_Index Language);

// ---------------------------------------------------------------------------------------
// Growable arrays

// The argument vector of the next tool run and whether each argument is shown in the echo:
// slots 0 .. Last_Command_Arg - 1 are in use; both grow Command_Args_Growth slots at a time.
inline constexpr std::int32_t Command_Args_Growth = 20;
extern std::vector<std::optional<std::string>> Command_Args;
extern std::vector<bool> Arg_Shown;
inline std::int32_t Last_Command_Arg = 0;

// The objects of the archive being checked, slots 0 .. Last_Archive_Object - 1 in use,
// growing Archive_Objects_Growth slots at a time.
inline constexpr std::int32_t Archive_Objects_Growth = 20;
extern std::vector<Archive_Member> Archive_Objects;
inline std::int32_t Last_Archive_Object = 0;

// The tables of the driver, from index 1; their texts are names of the names table.
extern Table::Instance<Name_Ref> Linker_Options;         // link inputs of the projects
extern Table::Instance<Name_Ref> Library_Opts;           // options of a library build
extern Table::Instance<Name_Ref> Ada_Mains;              // mains handed to the Ada make tool
extern Table::Instance<Prj::Foreign_Source> Other_Mains;  // non-Ada mains to link
extern Table::Instance<Name_Ref> X_Switches;             // the "-X" switches as given
extern Table::Instance<Name_Ref> Cache_Args;             // argument texts already cached
extern Table::Instance<char> Lib_Path;                   // the text of a library path

// Source names with a flag; a name absent reads as false.
extern Prj::Name_Hash_Table<bool> Sources_By_Name;
// Removes every entry of Sources_By_Name. No phase of a build calls it.
void Empty_Sources_By_Name();

// ---------------------------------------------------------------------------------------
// Compiler choice and tool location

// Where the archive builder and the archive indexer were found; none until located (the
// indexer stays none when it is not on the PATH).
inline std::optional<std::string> Archive_Builder_Path;
inline std::optional<std::string> Archive_Indexer_Path;

// The name of Language as the languages table holds it (lower case); empty for a number
// that no language has.
std::string Language_Name(Language_Index Language);

// Whether a compiler command Name is driven like kcc: it ends in "kcc" or "k++" (letter
// case significant). Such a compiler gets "-x" and its language, writes its own
// dependency file and reads its include path from CPATH.
bool Is_Kcc_Like_Name(std::string_view Name);

// Chooses the compiler of Language once: the root project's ide'compiler_command for the
// language, else the built-in name of languages 1 to 3; sets Compiler_Names, Kcc_Like and
// Compiler_Paths, or ends the run with "unknow compiler name for language ..." or
// "unable to locate ...". Nothing when a name is already set.
void Select_Compiler(Language_Index Language);
// Chooses the C++ compiler unless it is chosen already, before a link with that driver.
void Ensure_Cxx_Compiler();
// Gives Project's include path to the next run of Language's compiler: through CPATH for
// a kcc-like compiler (set only when its text differs from the last value set), else as
// the project's "-I" switches pushed on the argument vector, shown only under "-v".
void Apply_Include_Path(const Prj::Project_Record& Project, Language_Index Language);
// Locates the archive builder (or ends the run with "unable to locate archive builder
// ...") and the archive indexer, once per run.
void Find_Archive_Tools();

// ---------------------------------------------------------------------------------------
// Tool runs: the argument vector, its echo, and what the projects add to it

// Empties the argument vector (its slots stay allocated).
void Empty_Arguments();
// Appends Text, shown in the echo when Shown.
void Push_Argument(std::string_view Text, bool Shown);
// Appends Text through the cache of argument texts, so that equal texts are stored once;
// an empty Text is not pushed at all.
void Push_Cached_Argument(std::string_view Text, bool Shown);
// Appends every text of List with the same flag.
void Push_Argument_List(const std::vector<std::string>& List, bool Shown);
// The arguments in use, in order, as a tool is started with them.
std::vector<std::string> Current_Arguments();
// Writes the command about to run: under "-v" a "CPATH = " line when Cpath is given, then
// Tool_Path and every shown argument; otherwise, unless "-q", Tool_Name and every shown
// argument; under "-q" alone nothing.
void Echo_Command(std::string_view Tool_Name, std::string_view Tool_Path,
                  const std::optional<std::string>& Cpath);
// Echoes the tool Name found at Path with the argument vector (no CPATH line), runs it
// with the vector and waits; true when it ran and ended with status 0. The driver forgets
// what it knew of the files afterwards, since the tool may have written any of them.
bool Run_Tool(std::string_view Name, const std::string& Path);
// Appends the switches that Project's package linker (LINKER_SWITCHES) or compiler
// (COMPILER_SWITCHES) gives for File_Name, else for Language; warns, unless "-q", of a
// switch that looks like several switches in one string.
void Push_Package_Switches(const Prj::Project_Record& Project, Switch_Section Section,
                           Language_Index Language, Name_Ref File_Name);
// Fills Record's "-I" switches and include path from the source directories of Project,
// of the project it extends and of every project it imports, depth first, each directory
// once at its first place. Record is the caller's copy of Project's record.
void Build_Include_Path(Prj::Project_Ref Project, Prj::Project_Record& Record);
// Compiles the non-Ada source Source of the project whose record (the caller's copy) is
// Project: captures its dependencies first when the compiler is not kcc-like, runs the
// compiler, checks the object. Returns Errors, set once an error was reported.
bool Compile_Foreign_Source(Prj::Foreign_Source_Ref Source, const Prj::Project_Record& Project,
                            bool Errors);
// Pushes "--LINK=" and the C++ compiler's name through the cache, shown only under "-v".
void Push_Link_Driver();
// Appends an archive member for Source of Project, not yet found.
void Add_Archive_Object(Prj::Project_Ref Project, Prj::Foreign_Source_Ref Source);

// Forgets the argument texts cached so far. Part of Elaborate_Driver.
void Reset_Argument_Cache();

// ---------------------------------------------------------------------------------------
// Up-to-date test

// True when Source must be compiled: its object or dependency file is missing or older
// than the source, the dependency file cannot be read as a make rule for the object, a
// file it names is missing or newer than the object, or the source itself is not among
// those files. Relative names in the dependency file are taken from the current
// directory (the project's object directory). Under "-v" writes "   Checking " and one
// line with the reason. The dependency file is closed again before it returns.
bool Source_Needs_Compiling(const Prj::Foreign_Source& Source);

// The lines of a text file, one at a time: what the readers of dependency files read, from
// a file or, in a test or a fuzz target, from a text.
class Dependency_Lines {
 public:
  virtual ~Dependency_Lines() = default;
  // True once every line has been read.
  virtual bool At_End() const = 0;
  // The next line whole, without its line end, into Line; false (and an empty Line) after
  // the last.
  virtual bool Next_Line(std::string& Line) = 0;
  // The same line as a view that lasts until the next read; false (and an empty view)
  // after the last. A source that holds its lines already gives them without a copy.
  virtual bool Next_Line_View(std::string_view& Line) {
    const bool got = Next_Line(line_);
    Line = line_;
    return got;
  }

 private:
  std::string line_;  // the line that the view of a copying source shows
};

// A dependency file (a compiler's or an archive's) open for reading, closed on every way
// out of its reading.
class Open_Dependency_File final : public Dependency_Lines {
 public:
  explicit Open_Dependency_File(std::string_view Name) : file_(Prj::Util::Open_Text_File(Name)) {}
  ~Open_Dependency_File() override {
    if (Prj::Util::Text_File_Is_Open(file_)) Prj::Util::Close(file_);
  }
  Open_Dependency_File(const Open_Dependency_File&) = delete;
  Open_Dependency_File& operator=(const Open_Dependency_File&) = delete;

  // False when the file could not be opened (missing, not a regular file).
  bool Is_Open() const { return Prj::Util::Text_File_Is_Open(file_); }
  bool At_End() const override { return Prj::Util::End_Of_File(file_); }
  // The next line whole, however long.
  bool Next_Line(std::string& Line) override { return Prj::Util::Get_Whole_Line(file_, Line); }
  bool Next_Line_View(std::string_view& Line) override {
    return Prj::Util::Get_Line_View(file_, spill_, Line);
  }

 private:
  Prj::Util::Text_File file_;
  std::string spill_;  // a line that runs through blocks, gathered
};

// The make rule of a dependency file, read name by name. The rule line is the first line
// that is neither empty nor begins with '#': the object's name, ": ", then the names of the
// files the object depends on, separated by blanks; a line ending in a blank and a
// backslash goes on on the next line. A name is read as the compiler escapes it: "\ " is a
// blank of the name, "\#" a '#' and "$$" a '$'; every other character, a backslash among
// them, is itself.
class Dependency_Rule_Reader {
 public:
  enum class Step : std::uint8_t {
    NAME,          // a name was read
    END,           // the list ended with the name read before
    EMPTY,         // no rule line: the file holds nothing but empty and comment lines
    WRONG_FORMAT,  // the rule line is not one for the object, or the list is cut short
  };

  // A reader of the rule for the object Object_Name (its simple name, compared as written
  // in the rule and, failing that, after the escapes are read) over the lines of Lines,
  // which must outlive the reader. Nothing is read before the first call of Next.
  Dependency_Rule_Reader(Dependency_Lines& Lines, std::string_view Object_Name);

  // The next name of the list into Name (NAME), a view that lasts until the next call, or
  // how the rule ended (Name empty). A line is read only when the name before it has been
  // given out, so that a caller judging each name before it asks for the next one never
  // meets a later line's format first. After any answer but NAME every further call gives
  // the same answer.
  Step Next(std::string_view& Name);

 private:
  std::optional<Step> Read_Rule_Line();
  Step Finish(Step Final);

  Dependency_Lines& lines_;
  std::string object_;
  std::string_view line_;      // as the lines give it, until the next is read
  std::string name_;           // a name whose escapes are read
  std::size_t start_ = 0;      // where the scan of line_ goes on
  bool started_ = false;       // the rule line has been looked for
  bool list_ended_ = false;    // the last name given out reached the end of its line
  std::optional<Step> final_;  // the answer once the rule has ended
};

// The name Text of a dependency file as the compiler meant it (the escapes read).
std::string Unescaped_Dependency_Name(std::string_view Text);

// The lines of a text as a Text_File gives them: each without its line end (LF, CR, or CR
// followed by LF), the last one needing none, and none after a character 26, which ends
// the text. Text must outlive the source.
class Text_Lines final : public Dependency_Lines {
 public:
  explicit Text_Lines(std::string_view Text)
      : text_(Text.substr(0, Text.find(Prj::Util::Text_End_Character))) {}
  bool At_End() const override { return at_ >= text_.size(); }
  bool Next_Line(std::string& Line) override;
  bool Next_Line_View(std::string_view& Line) override;  // a view of the text

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// What a check says of one listed name: whether it passes (the file exists and is not
// later than the object), and whether it is the source itself.
struct Name_Check {
  bool Passes = false;
  bool Is_Source = false;
};

// How a rule judges its object, in the order the up-to-date rules give: a rule line that
// is missing or wrong, a name that fails (the first one decides, before any later line is
// read), a list cut short, then a list without the source, else up to date.
enum class Rule_Verdict : std::uint8_t {
  UP_TO_DATE,
  EMPTY,
  WRONG_FORMAT,
  NAME_FAILED,
  SOURCE_NOT_LISTED,
};

// Reads every name of Reader's rule in order and gives each to Check, a callable taking
// the name as a std::string_view and giving its Name_Check, stopping at the first that
// fails. A template, so that a check is called directly for each of the thousands of
// names of a build.
template <typename Name_Checker>
Rule_Verdict Judge_Dependency_Rule(Dependency_Rule_Reader& Reader, Name_Checker&& Check) {
  bool found = false;
  std::string_view name;
  for (;;) {
    switch (Reader.Next(name)) {
      case Dependency_Rule_Reader::Step::NAME: {
        const Name_Check check = Check(name);
        if (check.Is_Source) found = true;
        if (!check.Passes) return Rule_Verdict::NAME_FAILED;
        break;
      }
      case Dependency_Rule_Reader::Step::END:
        return found ? Rule_Verdict::UP_TO_DATE : Rule_Verdict::SOURCE_NOT_LISTED;
      case Dependency_Rule_Reader::Step::EMPTY:
        return Rule_Verdict::EMPTY;
      case Dependency_Rule_Reader::Step::WRONG_FORMAT:
        return Rule_Verdict::WRONG_FORMAT;
    }
  }
}

// Forgets the normal forms and stamps that the test keeps for the file names it has met.
// Part of Elaborate_Driver; called again after every tool run, since a tool may write any
// file and so change what a name stands for.
void Reset_Dependency_Cache();

// The start of every line that says why a file is or is not up to date.
inline constexpr std::string_view Reason_Prefix = "      -> ";
// Under "-v", writes one such line: Reason_Prefix, then the pieces one after the other;
// nothing otherwise.
void Write_Reason(std::string_view A, std::string_view B = {}, std::string_view C = {});

// ---------------------------------------------------------------------------------------
// Archives

// The global archive holds at least one object: set when an examination finds the archive
// up to date or a rebuild knows its objects; false at start and when no archive is made.
inline bool Global_Archive_Exists = false;

// The most objects that one run of the archive builder is given; more take further runs
// that add to the same archive.
inline constexpr std::int32_t Objects_Per_Builder_Run = 50;

// Brings the global archive up to date in the root project's object directory, which it
// makes and leaves current: the objects of the non-Ada sources of every non-library
// project, less those that an extending project replaces. It is rebuilt when
// Global_Archive_Stale is set or its archive dependency file does not vouch for it, and
// then sets Relink_Needed. A failing archive tool goes through Note_Error.
void Make_Global_Archive();

// The same for the library of the library project Project, in the current directory (its
// object directory). Force rebuilds it without looking at the dependency file.
void Make_Project_Library(Prj::Project_Ref Project, bool Force);

// False when a project that extends Project, directly or through further extensions, has
// a non-Ada source whose object file is named Object; such an object replaces Project's.
bool Object_Unique_In_Chain(Name_Ref Object, Prj::Project_Ref Project);

// The archive of a project named Project_Name ("lib", the name, "." and the target's
// archive suffix) and its archive dependency file ("lib", the name, ".deps").
std::string Archive_File_Name(Name_Ref Project_Name);
std::string Archive_Dependency_File_Name(Name_Ref Project_Name);

// ---- The examination of an archive dependency file, apart from the disk and the store

// What an examination reads besides its list of objects. The driver answers from the disk
// and the project store; a test or a fuzz target from a text.
class Examination_Inputs {
 public:
  virtual ~Examination_Inputs() = default;
  // Whether the archive is a regular file.
  virtual bool Archive_Exists() = 0;
  // The lines of the archive dependency file, or null when it cannot be opened; they stay
  // the inputs' until the examination ends.
  virtual Dependency_Lines* Open_Dependency_File() = 0;
  // The stamp that the object Object (an index of the examination's list) has now.
  virtual Types::File_Stamp Object_Stamp(std::size_t Object) = 0;
};

// An object that an examined archive may hold: the name that its dependency file gives it
// (a path for the global archive, a simple name for a library), whether the archive must
// hold it (a global archive leaves out an object that an extending project replaces), and
// whether the examination found it named.
struct Examined_Object {
  Name_Ref Key = Namet::Null_Name_Ref;
  bool Wanted = true;
  bool Found = false;
};

// The archive and dependency file examined, by the names the trace gives them, and the
// end of the reason for a line that names no object of the list.
struct Examined_Archive {
  std::string_view Archive;
  std::string_view Dependency_File;
  std::string_view Unknown_Object;  // " is not an object of any project" or "... the project"
};

// What an examination finds: the archive up to date, or the first reason it is stale.
enum class Archive_Verdict : std::uint8_t {
  UP_TO_DATE,
  NO_ARCHIVE,          // the archive is not a regular file
  NO_DEPENDENCY_FILE,  // its dependency file cannot be opened
  UNKNOWN_OBJECT,      // a line names no object of the list, or one named before
  TRUNCATED,           // the file ends after an object's line
  BAD_STAMP,           // a stamp line is not 14 characters long
  WRONG_STAMP,         // a stamp does not match the object's stamp now
  UNNAMED_OBJECT,      // an object the archive must hold is not named
};

struct Archive_Examination {
  Archive_Verdict Verdict = Archive_Verdict::UP_TO_DATE;
  // The lines that "-v" writes, in order: "   Checking " and the archive, then the reason.
  std::vector<std::string> Trace;
};

// The examination: the archive must exist, its dependency file must open, each pair of its
// lines must name an object of Objects not named before, with a stamp line of 14 characters
// that matches the object's stamp now, and every wanted object must have been named. Sets
// the Found flag of each object named; writes nothing.
Archive_Examination Examine_Archive(const Examined_Archive& Archive,
                                    std::vector<Examined_Object>& Objects,
                                    Examination_Inputs& Inputs);

// ---------------------------------------------------------------------------------------
// The link inputs and the links of the mains (Run_Ada_Builder and Link_Mains are with the
// phases after the compilation)

// The platform's option that records the directories of run-time libraries in an
// executable; none until a walk over the link inputs asks, and none on this target.
inline std::optional<std::string> Run_Path_Option;
// The linker options of the projects that the root imports, computed at the first link of
// a non-Ada main and reused by the later ones; none before.
inline std::optional<std::vector<std::string>> Imported_Linker_Switches;

// Appends the link inputs of the project tree, every project before those it imports or
// extends: the root's global archive when it holds objects, and unless For_Ada_Builder the
// archives of static library projects and "-l"/"-L" pairs of other library projects.
// Refills Lib_Path; clears and sets the Seen mark of every project.
void Push_Link_Inputs(bool For_Ada_Builder);
// The step of that walk for Project and what it extends and imports, in walk order.
void Collect_Link_Inputs(Prj::Project_Ref Project, bool For_Ada_Builder);

// Sets Relink_Needed when the executable of Executable_Stamp is older than the global
// archive of some project of the store; the first such archive is named under "-v".
void Executable_Is_Stale(const Types::File_Stamp& Executable_Stamp);

// The mains of the list that have a text, in order; the list is left rewound. An empty
// name stands for no main, so it neither ends the list nor counts as one.
std::vector<std::string> Listed_Mains();

// ---------------------------------------------------------------------------------------
// Start and error accounting

// Puts every variable and table of the unit at its start value, allocates a fresh project
// store and compiles the line pattern, then makes Note_Error the reporter of Veriroz. Called
// by the start-up after the units it uses have started.
void Elaborate_Driver();

// The driver's reporter of an error given in three pieces. Under "-k" it counts the error,
// writes "*** ERROR: " and the pieces as one line on standard output and returns; otherwise
// it is the fatal stop (status 4).
void Note_Error(std::string_view S1, std::string_view S2, std::string_view S3);

// Ends the run with the fatal stop when errors were counted in the phase Kind
// ("compilation" or "linking"): "One <Kind> error", or "Total of <N> <Kind> errors";
// returns when there were none.
void Conclude_Phase(std::string_view Kind);

// ---------------------------------------------------------------------------------------
// The run

// The whole life of a run after start-up: the command line, the reading of the project
// tree, then either the compilation of the files named (unique-compile mode) or the
// compile, archive and link phases. Returns when the run succeeded; every failure leaves
// through the fatal stop (status 4).
void Run_Driver();

// Reads the program's arguments into the option flags, the project file, the executable
// name, the mains list, the external references and the switch lists of the compilers and
// the linker. Without a project file it writes the usage text and ends the program with
// status 0; a bad argument is the fatal stop. Every such end goes through
// Command_Line_Stop_Hook.
void Read_Command_Line();

// How the reading of the command line ends the run: Kind E_FATAL with the three pieces of
// the fatal message, or E_SUCCESS (pieces empty) after the usage text. The program's own
// routine, Stop_Command_Line, ends the process as Osint::Fatal_Stop and
// Osint::Stop_Program do; a caller that must go on after a stop (a test, a fuzz target)
// puts its own routine here, one that leaves by an exception. A replacement that returns
// still ends the process, through the program's own routine.
using Command_Line_Stopper = void (*)(Osint::Exit_Kind Kind, std::string_view S1,
                                      std::string_view S2, std::string_view S3);
[[noreturn]] void Stop_Command_Line(Osint::Exit_Kind Kind, std::string_view S1,
                                    std::string_view S2, std::string_view S3);
// Back at Stop_Command_Line at every start of the driver.
inline Command_Line_Stopper Command_Line_Stop_Hook = Stop_Command_Line;

// Writes the banner line, once per run.
void Show_Banner();

// Writes the banner and then the usage text on standard output, once per run.
void Show_Help();

// ---------------------------------------------------------------------------------------
// The phases after the compilation

// The archives (Make_Project_Library, Make_Global_Archive) are declared above.

// Completes the argument vector of the Ada make tool and runs it once; Include_Mains adds
// the mains of the command line.
void Run_Ada_Builder(bool Include_Mains);

// Links every main, or finds it up to date.
void Link_Mains();

}  // namespace Makevok

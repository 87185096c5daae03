// The option flags of a run: plain globals read by every subsystem. Only the command-line
// reader changes them; most keep these initial values in every run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Options {

inline bool Verbose_Flag = false;       // "-v": traces and the listing form of messages
inline bool Quiet_Flag = false;         // "-q": no command echo, fewer warnings
inline bool Stop_After_Compile = false; // "-c": no archive or link phase
inline bool Show_Progress = false;      // "-d": progress lines
inline bool Rebuild_All = false;        // "-f": recompile, rebuild and relink everything
inline bool Continue_On_Error = false;  // "-k": count errors and go on
inline bool Link_Following = false;     // passed to the project check
inline bool Brief_Messages = false;     // brief form of project messages
inline bool Full_Listing = false;       // full listing of a project file with its messages
inline bool Full_Path_Messages = false; // path instead of simple name in brief messages
inline bool Error_Prefix_Messages = false;  // "error: " before error texts
inline int Message_Limit = 9999;        // message total at which reading stops as fatal

// Warnings: 0 suppressed, 1 normal, 2 treated as errors.
enum class Warning_Mode_Kind : std::uint8_t { SUPPRESS = 0, NORMAL = 1, TREAT_AS_ERROR = 2 };
inline Warning_Mode_Kind Warning_Mode = Warning_Mode_Kind::NORMAL;

inline int Table_Scale = 1;             // factor of every table's initial length
inline int Max_Line_Length = 255;       // longest source line the scanner accepts

// Wide_Char_Encoding_Method values: 1 hex escape, 2 upper half, 3 Shift-JIS, 4 EUC,
// 5 UTF-8, 6 brackets.
inline std::uint8_t Wide_Character_Encoding_Method = 6;
inline bool Upper_Half_Encoding = false;  // bytes >= 128 in names stand for encoded codes

// The character set of identifiers; set to 'p' at start-up by the host interface.
inline char Identifier_Character_Set = '1';

inline bool Look_In_Primary_Dir = true;
inline bool Debug_Generated_Code = false;
inline bool No_Default_Source_Dirs = false;
inline bool No_Default_Object_Dirs = false;
inline bool Runtime_Switch_Given = false;
// None unless given; the defaults are replaced only when both are given.
inline std::optional<std::string> Runtime_Source_Path;
inline std::optional<std::string> Runtime_Object_Path;

// The language version that the scanner assumes.
enum class Ada_Version_Kind : std::uint8_t { ADA_83, ADA_95, ADA_2005 };
inline Ada_Version_Kind Ada_Version = Ada_Version_Kind::ADA_95;
inline bool Warn_On_Obsolescent_Feature = false;

// Names that a bound program uses; kept for the tree file, read by no phase of a build.
inline std::string Ada_Final_Name;
inline std::string Ada_Init_Name;
inline std::string Ada_Main_Name;
inline std::string Tree_Version_String;  // as long as the version text

// The start-up of the unit: every flag above back to its initial value, the names filled.
void Set_Defaults();

// The tree file: every value above in the order declared, flags as flags, numbers as
// words, characters as characters, texts as texts, an optional path as a flag and, when
// present, its text; last the version text of the program. Reading an enumeration value
// the type does not have, a table scale below 1, or a version of another length than the
// buffer's, raises Tree_IO::Tree_Format_Error; the values read until then stay.
void Tree_Write();
void Tree_Read();

}  // namespace Options

#include "core/options.hpp"

#include "core/version_info.hpp"

namespace Options {

void Set_Defaults() {
  // Every flag goes back to the value it holds before any start, so that a second run in
  // one process begins as the first did.
  Verbose_Flag = false;
  Quiet_Flag = false;
  Stop_After_Compile = false;
  Show_Progress = false;
  Rebuild_All = false;
  Continue_On_Error = false;
  Link_Following = false;
  Brief_Messages = false;
  Full_Listing = false;
  Full_Path_Messages = false;
  Error_Prefix_Messages = false;
  Message_Limit = 9999;
  Warning_Mode = Warning_Mode_Kind::NORMAL;
  Table_Scale = 1;
  Max_Line_Length = 255;
  Wide_Character_Encoding_Method = 6;
  Upper_Half_Encoding = false;
  Identifier_Character_Set = '1';
  Look_In_Primary_Dir = true;
  Debug_Generated_Code = false;
  No_Default_Source_Dirs = false;
  No_Default_Object_Dirs = false;
  Runtime_Switch_Given = false;
  Runtime_Source_Path.reset();
  Runtime_Object_Path.reset();
  Ada_Version = Ada_Version_Kind::ADA_95;
  Warn_On_Obsolescent_Feature = false;
  Ada_Final_Name = "adafinal";
  Ada_Init_Name = "adainit";
  Ada_Main_Name = "ada_main";
  Tree_Version_String.assign(Version_Info::Version_Text().size(), ' ');
}

}  // namespace Options

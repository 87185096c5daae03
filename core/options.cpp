#include "core/options.hpp"

#include "core/version_info.hpp"

namespace Options {

void Set_Defaults() {
  Ada_Final_Name = "adafinal";
  Ada_Init_Name = "adainit";
  Ada_Main_Name = "ada_main";
  Tree_Version_String.assign(Version_Info::Version_Text().size(), ' ');
}

}  // namespace Options

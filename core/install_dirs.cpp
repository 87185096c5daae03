/*
 * Builds each installation directory afresh on every call by joining fixed pieces and having Osint
 * rebase the result; only the target triplet skips that step.
 */
#include "core/install_dirs.hpp"

#include "core/osint.hpp"

namespace Install_Dirs {

namespace {

// The pieces are joined with no separator added, so each must end in '/' and none may begin with
// one.
constexpr std::string_view Library_Root_Below_Prefix = "lib/kcc/dpmix/4.12/";
constexpr std::string_view Object_Dir_Below_Root = "adalib/";
constexpr std::string_view Source_Dir_Below_Root = "adainclude/";
constexpr std::string_view Triplet = "i586-pc-msdosdpmix/";

std::string Relocated(std::string_view Below_Root) {
  // For "adalib/" this gives "/dev/env/DXDIR/lib/kcc/dpmix/4.12/adalib/"; an empty Below_Root
  // gives the library root itself.
  const std::string built_in = std::string(Built_In_Prefix) +
                               std::string(Library_Root_Below_Prefix) + std::string(Below_Root);
  return Osint::Rebase_Built_In_Path(Built_In_Prefix, built_in);
}

}  // namespace

std::string Library_Root() { return Relocated(""); }
std::string Default_Object_Dir() { return Relocated(Object_Dir_Below_Root); }
std::string Default_Source_Dir() { return Relocated(Source_Dir_Below_Root); }
std::string Target_Triplet() { return std::string(Triplet); }

}  // namespace Install_Dirs

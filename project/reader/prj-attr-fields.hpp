// The fields of the registry's attributes, read in place: the getters that prj-attr.hpp
// declares, each a check of its reference and a load, which the parser calls for every
// attribute declared and the evaluation for every attribute of every project. Included by
// prj-attr.hpp; nothing else includes it.
#pragma once

namespace Prj::Attr {

namespace Field_Checks {

// Raises the internal assertion failure of a reference outside the registry.
[[noreturn]] void Fail_Attribute_Check();

// Attribute must be an entry of the registry.
inline void Check_Attribute(Attribute_Def_Ref Attribute) {
  if (Attribute < Attrs.First() || Attribute > Attrs.Last_Index()) Fail_Attribute_Check();
}

}  // namespace Field_Checks

inline Attribute_Def Get_Attribute(Attribute_Def_Ref Attribute) {
  if (Attribute == No_Attribute_Def) {
    return Attribute_Def{Namet::Null_Name_Ref, Prj::Value_Kind::UNDEFINED, false,
                         Attribute_Index_Kind::UNKNOWN, No_Attribute_Def};
  }
  Field_Checks::Check_Attribute(Attribute);
  return Attrs[Attribute];
}

inline Attribute_Def_Ref Get_Next_Attribute(Attribute_Def_Ref Attribute) {
  if (Attribute == No_Attribute_Def) return No_Attribute_Def;
  Field_Checks::Check_Attribute(Attribute);
  return Attrs[Attribute].Next_Attribute;
}

inline Name_Ref Get_Attribute_Name(Attribute_Def_Ref Attribute) {
  if (Attribute == No_Attribute_Def) return Namet::Null_Name_Ref;
  Field_Checks::Check_Attribute(Attribute);
  return Attrs[Attribute].Attribute_Name;
}

inline Prj::Value_Kind Get_Value_Kind(Attribute_Def_Ref Attribute) {
  if (Attribute == No_Attribute_Def) return Prj::Value_Kind::UNDEFINED;
  Field_Checks::Check_Attribute(Attribute);
  return Attrs[Attribute].Value_Kind;
}

inline Attribute_Index_Kind Get_Index_Kind(Attribute_Def_Ref Attribute) {
  if (Attribute == No_Attribute_Def) return Attribute_Index_Kind::UNKNOWN;
  Field_Checks::Check_Attribute(Attribute);
  return Attrs[Attribute].Index_Kind;
}

inline bool Get_Value_Index_Allowed(Attribute_Def_Ref Attribute) {
  if (Attribute == No_Attribute_Def) return false;
  Field_Checks::Check_Attribute(Attribute);
  return Attrs[Attribute].Value_Index_Allowed;
}

}  // namespace Prj::Attr

#include "core/prefix_map.hpp"

#include <set>

#include "core/host.hpp"

namespace Prefix_Map {

namespace {

constexpr char Root_Key_Mark = '@';      // the key names KEY_ROOT
constexpr char Variable_Key_Mark = '$';  // the key names the variable itself
constexpr std::string_view Root_Suffix = "_ROOT";
constexpr std::string_view Dev_Env_Prefix = "/dev/env/";
constexpr std::string_view Parent = "..";
constexpr std::string_view Current = ".";

std::optional<std::string> Standard;

bool Is_Key_Mark(char C) { return C == Root_Key_Mark || C == Variable_Key_Mark; }

// The index where the component that ends before the separator at End begins.
std::size_t Component_Start(const std::string& Text, std::size_t End) {
  std::size_t start = End;
  while (start > 0 && !Host::Is_Path_Slash(Text[start - 1])) --start;
  return start;
}

bool Is_Parent_Reference_At(const std::string& Text, std::size_t I) {
  return I >= 1 && I + 2 < Text.size() && Text[I] == '.' && Text[I + 1] == '.' &&
         Host::Is_Path_Slash(Text[I + 2]) && Host::Is_Path_Slash(Text[I - 1]);
}

// Removes "dir/../" (and further separators) where dir cannot be searched: such a path
// can only be meant textually.
// The first parent reference below a directory that exists ends the folding, since from
// there on the file system itself resolves the path.
std::string Fold_Parent_References(std::string Text) {
  std::size_t i = 1;
  while (i + 2 < Text.size()) {
    if (!Is_Parent_Reference_At(Text, i)) {
      ++i;
      continue;
    }
    if (Host::Can_Search_Directory(Text.substr(0, i))) break;
    std::size_t end = i - 1;  // the separator before ".."
    std::size_t start = Component_Start(Text, end);
    std::string_view component(Text.data() + start, end - start);
    if (component == Current && start > 0) {
      end = start - 1;
      start = Component_Start(Text, end);
      component = std::string_view(Text.data() + start, end - start);
    }
    if (component.empty() || component == Current || component == Parent) break;
    std::size_t stop = i + Parent.size();
    while (stop < Text.size() && Host::Is_Path_Slash(Text[stop])) ++stop;
    Text.erase(start, stop - start);
    i = start > 0 ? start : 1;
  }
  return Text;
}

}  // namespace

void Initialize() { Standard.reset(); }

void Remember_Standard_Prefix(std::string_view Text) {
  if (!Standard) Standard = std::string(Text);
}

std::optional<std::string> Standard_Prefix() { return Standard; }

std::string Rewrite_Install_Path(std::string_view Path, std::optional<std::string_view> Key) {
  std::string text(Path);
  // Without a standard prefix there is nothing to replace: an empty one would match every
  // absolute path and put a second root in front of it.
  if (Key && Standard && Path.substr(0, Standard->size()) == *Standard &&
      (Path.size() == Standard->size() || Host::Is_Path_Slash(Path[Standard->size()]))) {
    std::string keyed = !Key->empty() && Key->front() == Variable_Key_Mark
                            ? std::string(*Key)
                            : Root_Key_Mark + std::string(*Key);
    keyed += Path.substr(Standard->size());
    text = Expand_Key_Component(std::move(keyed));
  }
  text = Fold_Parent_References(std::move(text));
  if (text.substr(0, Dev_Env_Prefix.size()) == Dev_Env_Prefix) {
    text = Host::Canonical_Path(text) + '/';
  }
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

std::string Expand_Key_Component(std::string Path) {
  std::set<std::string> seen;
  while (!Path.empty() && Is_Key_Mark(Path[0])) {
    std::size_t end = 1;
    while (end < Path.size() && !Host::Is_Path_Slash(Path[end])) ++end;
    if (!seen.insert(Path.substr(0, end)).second) break;
    const std::string key = Path.substr(1, end - 1);
    bool found = false;
    std::string value;
    if (Path[0] == Root_Key_Mark) {
      value = Host::Get_Env((key + std::string(Root_Suffix)).c_str(), found);
      if (!found) value = Standard ? *Standard : std::string(Platform_Root);
    } else {
      value = Host::Get_Env(key.c_str(), found);
      if (!found) value = std::string(Platform_Root);
    }
    Path = value + Path.substr(end);
  }
  return Path;
}

}  // namespace Prefix_Map

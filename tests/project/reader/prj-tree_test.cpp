/*
 * Exercises the syntax tree of project files: how nodes are appended and the array grows, which
 * field an accessor reaches for a node kind, how projects, variables and literals are looked up,
 * and how source comments end up on nodes. The fixtures build on one another: Tree_Test gives an
 * emptied tree, Comment_Test adds comments entered by hand, and Scanned_Comments writes a text to
 * disk and advances through its tokens. The pending comments, their owners and the current token
 * are state outside the tree, so fixtures and tests set them before they rely on them. Many checks
 * read the node array directly through Raw, so that a setter and a getter that agree on a wrong
 * field don't hide each other.
 */
#include "driver/start_up.hpp"
#include "project/reader/prj-tree.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/char_tables.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/types.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "project/processor/prj.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/project_source_loader.hpp"
#include "project/reader/scng.hpp"
#include "project/reader/tokens.hpp"

namespace {

using namespace Prj::Tree;
using K = Tree_Node_Kind;
using Prj::Value_Kind;

// Listed in the order of the enumerators, since Tree_Images checks that entry i has the value i.
// That test also indexes this array up to Tree_Node_Kind_Count, so a new kind needs an entry here
// at its own position as well as a name there.
constexpr K All_Kinds[] = {
    K::N_PROJECT,           K::N_WITH_CLAUSE,         K::N_PROJECT_DECLARATION,
    K::N_DECLARATIVE_ITEM,  K::N_PACKAGE_DECLARATION, K::N_STRING_TYPE_DECLARATION,
    K::N_LITERAL_STRING,    K::N_ATTRIBUTE_DECLARATION, K::N_TYPED_VARIABLE_DECLARATION,
    K::N_VARIABLE_DECLARATION, K::N_EXPRESSION,       K::N_TERM,
    K::N_LITERAL_STRING_LIST, K::N_VARIABLE_REFERENCE, K::N_EXTERNAL_VALUE,
    K::N_ATTRIBUTE_REFERENCE, K::N_CASE_CONSTRUCTION, K::N_CASE_ITEM,
    K::N_COMMENT_ZONES,     K::N_COMMENT};

// Called by Tree_Test::SetUp, and directly by Tree_Growth, which has no fixture. Tests that intern
// names or append nodes run it first.
void Start_Names() {
  Start_Up::Start_Units();
  Start_Up::Set_Up_Names();
}

// Runs Action and expects the internal error of this unit.
void Expect_Internal_Error(const std::function<void()>& Action, const std::string& What) {
  // ADD_FAILURE records a failure without leaving the function, so the caller goes on to its later
  // checks. An exception of another type is not caught here and ends the running test.
  try {
    Action();
    ADD_FAILURE() << What << ": no internal error";
  } catch (const Types::Assert_Failure& e) {
    // The unit and a fixed line number, never a line that moves with the source's layout.
    EXPECT_EQ(e.Message(), "prj-tree:120") << What;
  }
}

// Compares the fields one by one, so a field added to Tree_Node has to be added here too.
// Otherwise the tests that expect a node to be unchanged, or equal to a default one, would not
// notice a difference in it.
bool Same_Node(const Tree_Node& A, const Tree_Node& B) {
  return A.Node_Kind == B.Node_Kind && A.Location == B.Location &&
         A.Project_Dir == B.Project_Dir && A.Value_Kind == B.Value_Kind &&
         A.Var_List == B.Var_List && A.Package_List == B.Package_List &&
         A.Registry_Package == B.Registry_Package && A.Node_Name == B.Node_Name &&
         A.Unit_Index == B.Unit_Index && A.File_Path == B.File_Path && A.Text == B.Text &&
         A.Link_1 == B.Link_1 && A.Link_2 == B.Link_2 && A.Link_3 == B.Link_3 &&
         A.Mark_1 == B.Mark_1 && A.Mark_2 == B.Mark_2 && A.Comment_Zone == B.Comment_Zone;
}

// Reads a node without the kind check of the accessors. References count from 1, so node 1 is
// Nodes[0]; reference 0 has no element, and 0 - 1 would become a huge index, so callers pass a
// node that exists. The result refers into the array, so take a copy when nodes may be appended
// before it is used again.
const Tree_Node& Raw(const Syntax_Tree& Tree, Tree_Node_Ref Node) {
  return Tree.Nodes[static_cast<std::size_t>(Node - 1)];
}

class Tree_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Start_Names();
    Init_Tree(tree);
  }
  // One call can append several nodes: when comments are pending and the kind takes them, a zone
  // and the comment nodes follow the node itself. The returned reference is still that of the node
  // asked for.
  Tree_Node_Ref Add(K Kind, Value_Kind Value = Value_Kind::UNDEFINED) {
    return Append_Node(tree, Kind, Value);
  }
  Syntax_Tree tree;
};

// ---------------------------------------------------------------------------------------
// Node creation and growth.

TEST_F(Tree_Test, NewNodesHoldTheDefaultsAndTheGivenKinds) {
  EXPECT_EQ(tree.Last, 0);
  EXPECT_EQ(tree.Max, Initial_Node_Capacity);
  EXPECT_EQ(tree.Length, Initial_Node_Capacity);
  // N_TERM and LIST both differ from the defaults of Tree_Node, which are N_PROJECT and UNDEFINED,
  // as the comparison with Tree_Node{} in a later test shows. The two checks below therefore prove
  // that the arguments were stored.
  const Tree_Node_Ref first = Add(K::N_TERM, Value_Kind::LIST);
  EXPECT_EQ(first, 1);
  const Tree_Node& node = Raw(tree, first);
  EXPECT_EQ(node.Node_Kind, K::N_TERM);
  EXPECT_EQ(node.Value_Kind, Value_Kind::LIST);
  EXPECT_EQ(node.Location, -1);
  EXPECT_EQ(node.Project_Dir, Namet::Null_Name_Ref);
  EXPECT_EQ(node.Node_Name, Namet::Null_Name_Ref);
  EXPECT_EQ(node.File_Path, Namet::Null_Name_Ref);
  EXPECT_EQ(node.Text, Namet::Null_Name_Ref);
  EXPECT_EQ(node.Var_List, No_Tree_Node);
  EXPECT_EQ(node.Package_List, No_Tree_Node);
  EXPECT_EQ(node.Registry_Package, 0);
  EXPECT_EQ(node.Unit_Index, 0);
  // The OR is 0 only when all four links are 0, so one check covers them; on a failure it shows
  // the combined bits, not which link was set.
  EXPECT_EQ(node.Link_1 | node.Link_2 | node.Link_3 | node.Comment_Zone, No_Tree_Node);
  EXPECT_FALSE(node.Mark_1 || node.Mark_2);
  EXPECT_EQ(Add(K::N_PROJECT), 2);
  EXPECT_EQ(tree.Last, 2);
}

// Each literal carries its own number as unit index, so after the array has doubled node i must
// still hold i. An element lost, shifted or copied twice by the growth would show as a wrong
// number.
TEST_F(Tree_Test, TheThousandAndFirstNodeDoublesTheArrayAndKeepsTheEarlierNodes) {
  for (int i = 1; i <= Initial_Node_Capacity; ++i) {
    const Tree_Node_Ref node = Add(K::N_LITERAL_STRING);
    Set_Unit_Index(node, tree, i);
  }
  EXPECT_EQ(tree.Max, Initial_Node_Capacity);
  EXPECT_EQ(Add(K::N_EXPRESSION), Initial_Node_Capacity + 1);
  EXPECT_EQ(tree.Max, 2 * Initial_Node_Capacity);
  EXPECT_EQ(tree.Length, 2 * Initial_Node_Capacity);
  for (int i = 1; i <= Initial_Node_Capacity; ++i) {
    // ASSERT stops at the first wrong node, where EXPECT could report every one of the following
    // ones as well.
    ASSERT_EQ(Get_Unit_Index(i, tree), i);
    ASSERT_EQ(Get_Node_Kind(i, tree), K::N_LITERAL_STRING);
  }
  EXPECT_EQ(Get_Node_Kind(Initial_Node_Capacity + 1, tree), K::N_EXPRESSION);
}

// This tree never goes through Init_Tree, so it starts with length 0, which doubling alone could
// not enlarge. The five appends give 1, 2, 4, 4 and 8: the fourth node still fits into the length
// that the third one made, and the fifth doubles it again.
TEST(Tree_Growth, AnArrayWithoutNodesGrowsFromOneByDoubling) {
  Start_Names();
  Syntax_Tree tree;
  const std::int32_t expected[] = {1, 2, 4, 4, 8};
  for (std::int32_t length : expected) {
    Append_Node(tree, K::N_TERM, Value_Kind::UNDEFINED);
    EXPECT_EQ(tree.Length, length);
  }
}

TEST_F(Tree_Test, InitTreeEmptiesTheNodesAndTheParsedProjects) {
  // More nodes than the first capacity, so that Init_Tree has to bring a grown array back to its
  // initial length and not merely set Last to 0.
  for (int i = 0; i < 1500; ++i) Add(K::N_TERM);
  const Name_Ref name = Namet::Intern("p");
  tree.Parsed_Projects.Set(name, {name, 1, name, false});
  Init_Tree(tree);
  EXPECT_EQ(tree.Last, 0);
  EXPECT_EQ(tree.Length, Initial_Node_Capacity);
  EXPECT_EQ(tree.Max, Initial_Node_Capacity);
  EXPECT_FALSE(tree.Parsed_Projects.Allocated());
  EXPECT_EQ(tree.Parsed_Projects.Get(name).Project_Node, No_Tree_Node);
  // A reused element starts from the defaults again.
  const Tree_Node_Ref again = Add(K::N_PROJECT);
  EXPECT_EQ(again, 1);
  EXPECT_TRUE(Same_Node(Raw(tree, again), Tree_Node{}));
  // The array has room for node 2, but only one node was appended since Init_Tree. The limit for a
  // reference is Last, not the length of the array.
  Expect_Internal_Error([&] { Get_Node_Kind(2, tree); }, "node beyond Last");
}

// A second reading in the same tree grows again from the initial length in the same steps,
// and its nodes hold only what it gave them, never what the nodes of the first reading held.
TEST_F(Tree_Test, ATreeGrownAndEmptiedGrowsAgainWithFreshNodes) {
  // Enough nodes for three doublings. With the capacity of 1000 that an earlier test name gives,
  // the length goes 1000, 2000, 4000, 8000, and 5000 nodes fit only into the last.
  constexpr int First_Count = 5000;
  for (int i = 1; i <= First_Count; ++i) {
    const Tree_Node_Ref node = Add(K::N_LITERAL_STRING, Value_Kind::SINGLE);
    Set_Unit_Index(node, tree, i);
  }
  EXPECT_EQ(tree.Length, 8 * Initial_Node_Capacity);
  Init_Tree(tree);
  EXPECT_EQ(tree.Length, Initial_Node_Capacity);
  // One node more than twice the capacity forces the second doubling, to four times the capacity.
  // All these positions held literals of kind SINGLE with a unit index during the first reading,
  // so a leftover would differ from the expected node below in several fields.
  for (int i = 1; i <= 2 * Initial_Node_Capacity + 1; ++i) Add(K::N_TERM);
  EXPECT_EQ(tree.Max, 4 * Initial_Node_Capacity);
  for (int i = 1; i <= 2 * Initial_Node_Capacity + 1; ++i) {
    Tree_Node expected;
    expected.Node_Kind = K::N_TERM;
    ASSERT_TRUE(Same_Node(Raw(tree, i), expected)) << i;
  }
}

TEST(Tree_Images, EveryKindAndPlaceHasItsLiteralName) {
  const char* names[] = {"N_PROJECT", "N_WITH_CLAUSE", "N_PROJECT_DECLARATION",
                         "N_DECLARATIVE_ITEM", "N_PACKAGE_DECLARATION",
                         "N_STRING_TYPE_DECLARATION", "N_LITERAL_STRING",
                         "N_ATTRIBUTE_DECLARATION", "N_TYPED_VARIABLE_DECLARATION",
                         "N_VARIABLE_DECLARATION", "N_EXPRESSION", "N_TERM",
                         "N_LITERAL_STRING_LIST", "N_VARIABLE_REFERENCE", "N_EXTERNAL_VALUE",
                         "N_ATTRIBUTE_REFERENCE", "N_CASE_CONSTRUCTION", "N_CASE_ITEM",
                         "N_COMMENT_ZONES", "N_COMMENT"};
  for (int i = 0; i < Tree_Node_Kind_Count; ++i) {
    // The same i selects the kind and its name, so this loop checks the spelling, and the line
    // below it checks that All_Kinds follows the enumerators' values.
    EXPECT_EQ(Image(All_Kinds[i]), names[i]);
    EXPECT_EQ(static_cast<int>(All_Kinds[i]), i);
  }
  EXPECT_EQ(Image(Comment_Place::BEFORE), "BEFORE");
  EXPECT_EQ(Image(Comment_Place::AFTER), "AFTER");
  EXPECT_EQ(Image(Comment_Place::BEFORE_END), "BEFORE_END");
  EXPECT_EQ(Image(Comment_Place::AFTER_END), "AFTER_END");
  EXPECT_EQ(Image(Comment_Place::END_OF_LINE), "END_OF_LINE");
  // The count is the first value after the last enumerator, so it has no name and Image must fail
  // on it.
  EXPECT_THROW(Image(static_cast<K>(Tree_Node_Kind_Count)), Types::Assert_Failure);
}

// The cases lie on both sides of the wrap: 2046 stays, 2047 gives 0, and 4095 = 2 * 2047 + 1 gives
// 1. INT32_MAX gives 511, which shows that the largest reference is reduced without overflow.
TEST(Tree_Hash, NodeHashIsTheIndexModulo2047) {
  const std::pair<Tree_Node_Ref, std::int32_t> cases[] = {
      {0, 0}, {1, 1}, {2046, 2046}, {2047, 0}, {2048, 1}, {4095, 1}, {INT32_MAX, INT32_MAX % 2047}};
  for (const auto& [node, hash] : cases) EXPECT_EQ(Node_Hash(node), hash) << node;
}

// ---------------------------------------------------------------------------------------
// The accessors, kind by kind.

enum class Field {
  // Names the node fields that the accessor table can point at. Node_Kind is left out because
  // changing it changes which accessors are allowed; it has a test of its own. A value added here
  // needs a case in Read and in the switch that restores the changed field.
  Project_Dir, Value_Kind, Var_List, Package_List, Registry_Package, Node_Name, Unit_Index,
  File_Path, Text, Link_1, Link_2, Link_3, Mark_1, Mark_2, Comment_Zone, Location
};

// Widens references, names, enumerators and booleans to one type, so that a single comparison
// serves all accessors. Each enumerator has a case, so the -1 at the end is reached only by a
// value outside the enumeration.
std::int64_t Read(const Tree_Node& Node, Field F) {
  switch (F) {
    case Field::Project_Dir: return Node.Project_Dir;
    case Field::Value_Kind: return static_cast<std::int64_t>(Node.Value_Kind);
    case Field::Var_List: return Node.Var_List;
    case Field::Package_List: return Node.Package_List;
    case Field::Registry_Package: return Node.Registry_Package;
    case Field::Node_Name: return Node.Node_Name;
    case Field::Unit_Index: return Node.Unit_Index;
    case Field::File_Path: return Node.File_Path;
    case Field::Text: return Node.Text;
    case Field::Link_1: return Node.Link_1;
    case Field::Link_2: return Node.Link_2;
    case Field::Link_3: return Node.Link_3;
    case Field::Mark_1: return Node.Mark_1;
    case Field::Mark_2: return Node.Mark_2;
    case Field::Comment_Zone: return Node.Comment_Zone;
    case Field::Location: return Node.Location;
  }
  return -1;
}

// Stands in for the setter of the pairs made with GETTER_ONLY, such as Link_3 for
// Nonlimited_Import and the two marks for the blank-line flags. A new pair of that sort on another
// field needs a case here. FAIL returns from this function only, so the caller still runs on.
void Write(Tree_Node& Node, Field F, std::int64_t V) {
  switch (F) {
    case Field::Mark_1: Node.Mark_1 = V != 0; break;
    case Field::Mark_2: Node.Mark_2 = V != 0; break;
    case Field::Comment_Zone: Node.Comment_Zone = static_cast<Tree_Node_Ref>(V); break;
    case Field::Link_3: Node.Link_3 = static_cast<Tree_Node_Ref>(V); break;
    default: FAIL() << "field not written directly";
  }
}

using Getter = std::function<std::int64_t(Tree_Node_Ref, const Syntax_Tree&)>;
using Setter = std::function<void(Tree_Node_Ref, Syntax_Tree&, std::int64_t)>;

// An accessor pair, the field that it reaches for each kind that it serves, and a value to
// store. A pair without a setter is read after the field is written directly.
struct Accessor_Case {
  const char* Name;
  // Maps each kind that the pair serves to its field. A kind that is absent is not merely skipped:
  // the test expects an internal error from the getter and the setter for it.
  std::map<K, Field> Fields;
  Getter Get;
  // Empty for a pair without a setter; the test asks for this before each call, because calling an
  // empty std::function throws.
  Setter Set;
  // Has to differ from what a new node holds in that field, or the test could not tell a stored
  // value from an untouched one. Value_Kind uses SINGLE for this reason, as the test creates its
  // nodes with LIST.
  std::int64_t Value;
};

// Expands to two lambdas with a comma between them, so one use fills both the Get and the Set
// member of an Accessor_Case. The name is pasted onto Get_ and Set_, so it must be spelled as in
// the accessors. The cast to 32 bits suits locations, indexes, names and node references alike.
#define NODE_PAIR(Name)                                                                    \
  [](Tree_Node_Ref n, const Syntax_Tree& t) -> std::int64_t { return Get_##Name(n, t); }, \
      [](Tree_Node_Ref n, Syntax_Tree& t, std::int64_t v) {                                \
        Set_##Name(n, t, static_cast<std::int32_t>(v));                                    \
      }
// The same pair for an accessor of type bool: any value other than 0 is stored as true, and the
// getter's result widens back to 0 or 1, which is why the table uses 1 as the value.
#define BOOL_PAIR(Name)                                                                    \
  [](Tree_Node_Ref n, const Syntax_Tree& t) -> std::int64_t { return Get_##Name(n, t); }, \
      [](Tree_Node_Ref n, Syntax_Tree& t, std::int64_t v) { Set_##Name(n, t, v != 0); }
// The nullptr becomes an empty std::function, which tests as false where the test decides between
// calling the setter and using Write.
#define GETTER_ONLY(Name)                                                                  \
  [](Tree_Node_Ref n, const Syntax_Tree& t) -> std::int64_t { return Get_##Name(n, t); }, \
      nullptr

// For the accessors that serve all kinds, Location and Node_Name. They have no kind that must
// fail, only the references outside the tree.
std::map<K, Field> Every_Kind(Field F) {
  std::map<K, Field> fields;
  for (K kind : All_Kinds) fields[kind] = F;
  return fields;
}

// Only stored and read back, never looked up as a name, so it needs no interned text behind it. It
// must fit into 32 bits, because NODE_PAIR casts it.
constexpr std::int64_t Name_Value = 300000777;
// The tree of the accessor test has one node, so this reference points at none. The setters in the
// table accept it, since they don't look at the node they are given as a value. Set_Type_Decl does
// check its value, and is therefore tested apart from the table.
constexpr std::int64_t Node_Value = 5;

// The generic fields mean different things by kind, and the same list can sit in different links:
// Item_List is Link_1 of a project declaration but Link_2 of a package declaration or a case item.
// Accessors that need a second node or an extra argument, such as Lost_Comments, Type_Decl,
// Referenced_Project and those for comment zones, have their own tests.
std::vector<Accessor_Case> Accessor_Cases() {
  return {
      {"Location", Every_Kind(Field::Location), NODE_PAIR(Location), 1234},
      {"Node_Name", Every_Kind(Field::Node_Name), NODE_PAIR(Node_Name), Name_Value},
      {"Project_Dir", {{K::N_PROJECT, Field::Project_Dir}}, NODE_PAIR(Project_Dir), Name_Value},
      {"File_Path",
       {{K::N_PROJECT, Field::File_Path}, {K::N_WITH_CLAUSE, Field::File_Path}},
       NODE_PAIR(File_Path), Name_Value},
      {"Extends_Clause_Path", {{K::N_PROJECT, Field::Text}}, NODE_PAIR(Extends_Clause_Path),
       Name_Value},
      {"Var_List",
       {{K::N_PROJECT, Field::Var_List}, {K::N_PACKAGE_DECLARATION, Field::Var_List}},
       NODE_PAIR(Var_List), Node_Value},
      {"Package_List", {{K::N_PROJECT, Field::Package_List}}, NODE_PAIR(Package_List),
       Node_Value},
      {"With_List", {{K::N_PROJECT, Field::Link_1}}, NODE_PAIR(With_List), Node_Value},
      {"Project_Decl", {{K::N_PROJECT, Field::Link_2}}, NODE_PAIR(Project_Decl), Node_Value},
      {"Type_List", {{K::N_PROJECT, Field::Link_3}}, NODE_PAIR(Type_List), Node_Value},
      {"Extends_All",
       {{K::N_PROJECT, Field::Mark_2}, {K::N_WITH_CLAUSE, Field::Mark_2}},
       BOOL_PAIR(Extends_All), 1},
      {"Text",
       {{K::N_WITH_CLAUSE, Field::Text}, {K::N_LITERAL_STRING, Field::Text},
        {K::N_COMMENT, Field::Text}},
       NODE_PAIR(Text), Name_Value},
      {"Next_With", {{K::N_WITH_CLAUSE, Field::Link_2}}, NODE_PAIR(Next_With), Node_Value},
      {"Nonlimited_Import", {{K::N_WITH_CLAUSE, Field::Link_3}}, GETTER_ONLY(Nonlimited_Import),
       Node_Value},
      {"Comma_Follows", {{K::N_WITH_CLAUSE, Field::Mark_1}}, BOOL_PAIR(Comma_Follows), 1},
      {"Item_List",
       {{K::N_PROJECT_DECLARATION, Field::Link_1}, {K::N_PACKAGE_DECLARATION, Field::Link_2},
        {K::N_CASE_ITEM, Field::Link_2}},
       NODE_PAIR(Item_List), Node_Value},
      {"Extended_Project", {{K::N_PROJECT_DECLARATION, Field::Link_2}},
       NODE_PAIR(Extended_Project), Node_Value},
      {"Extended_By", {{K::N_PROJECT_DECLARATION, Field::Link_3}}, NODE_PAIR(Extended_By),
       Node_Value},
      {"Item_Content", {{K::N_DECLARATIVE_ITEM, Field::Link_1}}, NODE_PAIR(Item_Content),
       Node_Value},
      {"Next_Item", {{K::N_DECLARATIVE_ITEM, Field::Link_2}}, NODE_PAIR(Next_Item), Node_Value},
      {"Registry_Package", {{K::N_PACKAGE_DECLARATION, Field::Registry_Package}},
       NODE_PAIR(Registry_Package), 7},
      {"Renamed_From", {{K::N_PACKAGE_DECLARATION, Field::Link_1}}, NODE_PAIR(Renamed_From),
       Node_Value},
      {"Next_Package", {{K::N_PACKAGE_DECLARATION, Field::Link_3}}, NODE_PAIR(Next_Package),
       Node_Value},
      {"Value_Kind",
       {{K::N_PACKAGE_DECLARATION, Field::Value_Kind}, {K::N_LITERAL_STRING, Field::Value_Kind},
        {K::N_ATTRIBUTE_DECLARATION, Field::Value_Kind},
        {K::N_TYPED_VARIABLE_DECLARATION, Field::Value_Kind},
        {K::N_VARIABLE_DECLARATION, Field::Value_Kind}, {K::N_EXPRESSION, Field::Value_Kind},
        {K::N_TERM, Field::Value_Kind}, {K::N_VARIABLE_REFERENCE, Field::Value_Kind},
        {K::N_ATTRIBUTE_REFERENCE, Field::Value_Kind}},
       [](Tree_Node_Ref n, const Syntax_Tree& t) -> std::int64_t {
         // Written out because the pair macros pass an integer to the setter, and an integer does
         // not convert to Value_Kind without a cast.
         return static_cast<std::int64_t>(Get_Value_Kind(n, t));
       },
       [](Tree_Node_Ref n, Syntax_Tree& t, std::int64_t v) {
         Set_Value_Kind(n, t, static_cast<Value_Kind>(v));
       },
       static_cast<std::int64_t>(Value_Kind::SINGLE)},
      {"Literal_List", {{K::N_STRING_TYPE_DECLARATION, Field::Link_1}}, NODE_PAIR(Literal_List),
       Node_Value},
      {"Next_Type", {{K::N_STRING_TYPE_DECLARATION, Field::Link_2}}, NODE_PAIR(Next_Type),
       Node_Value},
      {"Unit_Index",
       {{K::N_LITERAL_STRING, Field::Unit_Index}, {K::N_ATTRIBUTE_DECLARATION, Field::Unit_Index}},
       NODE_PAIR(Unit_Index), -3},
      {"Next_Literal", {{K::N_LITERAL_STRING, Field::Link_1}}, NODE_PAIR(Next_Literal),
       Node_Value},
      {"Array_Index",
       {{K::N_ATTRIBUTE_DECLARATION, Field::Text}, {K::N_ATTRIBUTE_REFERENCE, Field::Text}},
       NODE_PAIR(Array_Index), Name_Value},
      {"Value_Expr",
       {{K::N_ATTRIBUTE_DECLARATION, Field::Link_1},
        {K::N_TYPED_VARIABLE_DECLARATION, Field::Link_1},
        {K::N_VARIABLE_DECLARATION, Field::Link_1}},
       NODE_PAIR(Value_Expr), Node_Value},
      {"Copy_Project", {{K::N_ATTRIBUTE_DECLARATION, Field::Link_2}}, NODE_PAIR(Copy_Project),
       Node_Value},
      {"Copy_Package", {{K::N_ATTRIBUTE_DECLARATION, Field::Link_3}}, NODE_PAIR(Copy_Package),
       Node_Value},
      {"Index_Ignores_Case",
       {{K::N_ATTRIBUTE_DECLARATION, Field::Mark_1}, {K::N_ATTRIBUTE_REFERENCE, Field::Mark_1}},
       BOOL_PAIR(Index_Ignores_Case), 1},
      {"Next_Var",
       {{K::N_TYPED_VARIABLE_DECLARATION, Field::Link_3},
        {K::N_VARIABLE_DECLARATION, Field::Link_3}},
       NODE_PAIR(Next_Var), Node_Value},
      {"Term_List", {{K::N_EXPRESSION, Field::Link_1}}, NODE_PAIR(Term_List), Node_Value},
      {"Next_Expr", {{K::N_EXPRESSION, Field::Link_2}}, NODE_PAIR(Next_Expr), Node_Value},
      {"Term_Content", {{K::N_TERM, Field::Link_1}}, NODE_PAIR(Term_Content), Node_Value},
      {"Next_Term", {{K::N_TERM, Field::Link_2}}, NODE_PAIR(Next_Term), Node_Value},
      {"Expr_List", {{K::N_LITERAL_STRING_LIST, Field::Link_1}}, NODE_PAIR(Expr_List),
       Node_Value},
      {"Referenced_Package",
       {{K::N_VARIABLE_REFERENCE, Field::Link_2}, {K::N_ATTRIBUTE_REFERENCE, Field::Link_2}},
       NODE_PAIR(Referenced_Package), Node_Value},
      {"External_Key", {{K::N_EXTERNAL_VALUE, Field::Link_1}}, NODE_PAIR(External_Key),
       Node_Value},
      {"External_Fallback", {{K::N_EXTERNAL_VALUE, Field::Link_2}}, NODE_PAIR(External_Fallback),
       Node_Value},
      {"Case_Selector", {{K::N_CASE_CONSTRUCTION, Field::Link_1}}, NODE_PAIR(Case_Selector),
       Node_Value},
      {"When_List", {{K::N_CASE_CONSTRUCTION, Field::Link_2}}, NODE_PAIR(When_List), Node_Value},
      {"Choice_List", {{K::N_CASE_ITEM, Field::Link_1}}, NODE_PAIR(Choice_List), Node_Value},
      {"Next_When", {{K::N_CASE_ITEM, Field::Link_3}}, NODE_PAIR(Next_When), Node_Value},
      {"After_Blank_Line", {{K::N_COMMENT, Field::Mark_1}}, GETTER_ONLY(After_Blank_Line), 1},
      {"Before_Blank_Line", {{K::N_COMMENT, Field::Mark_2}}, GETTER_ONLY(Before_Blank_Line), 1},
      {"Next_Comment", {{K::N_COMMENT, Field::Comment_Zone}}, NODE_PAIR(Next_Comment),
       Node_Value},
  };
}

// Every accessor on a node of every kind: a kind that it serves reaches exactly its field
// and nothing else; any other kind, none and an index beyond the tree are internal errors
// that leave the node as it was.
TEST_F(Tree_Test, EveryAccessorReachesItsFieldForItsKindsAndFailsForTheOthers) {
  for (const Accessor_Case& c : Accessor_Cases()) {
    for (K kind : All_Kinds) {
      SCOPED_TRACE(std::string(c.Name) + " on " + std::string(Image(kind)));
      // Starting again for each combination makes the node number 1, so that node + 1 is surely
      // beyond the tree in the checks at the end of the loop.
      Init_Tree(tree);
      const Tree_Node_Ref node = Add(kind, Value_Kind::LIST);
      // A copy, not a reference, because it is the state from before the accessors ran and the
      // node itself is about to change.
      Tree_Node expected = Raw(tree, node);
      const auto served = c.Fields.find(kind);
      if (served == c.Fields.end()) {
        Expect_Internal_Error([&] { c.Get(node, tree); }, "getter");
        if (c.Set) Expect_Internal_Error([&] { c.Set(node, tree, c.Value); }, "setter");
        // Both failed calls must have stopped before storing anything.
        EXPECT_TRUE(Same_Node(Raw(tree, node), expected));
        continue;
      }
      if (c.Set) {
        c.Set(node, tree, c.Value);
      } else {
        Write(tree.Nodes[static_cast<std::size_t>(node - 1)], served->second, c.Value);
      }
      // Looks at the field itself before the getter is asked. A setter and a getter that both used
      // a wrong link would pass a round trip, but not this check.
      EXPECT_EQ(Read(Raw(tree, node), served->second), c.Value);
      EXPECT_EQ(c.Get(node, tree), c.Value);
      // Only that field changed.
      Tree_Node changed = Raw(tree, node);
      Tree_Node restored = changed;
      // Puts back the one field that was meant to change. If the node then equals the copy taken
      // before the call, nothing else was touched. Without a case for its field, a correct setter
      // would be reported as having changed too much.
      switch (served->second) {
        case Field::Location: restored.Location = expected.Location; break;
        case Field::Node_Name: restored.Node_Name = expected.Node_Name; break;
        case Field::Project_Dir: restored.Project_Dir = expected.Project_Dir; break;
        case Field::File_Path: restored.File_Path = expected.File_Path; break;
        case Field::Text: restored.Text = expected.Text; break;
        case Field::Var_List: restored.Var_List = expected.Var_List; break;
        case Field::Package_List: restored.Package_List = expected.Package_List; break;
        case Field::Registry_Package: restored.Registry_Package = expected.Registry_Package; break;
        case Field::Unit_Index: restored.Unit_Index = expected.Unit_Index; break;
        case Field::Value_Kind: restored.Value_Kind = expected.Value_Kind; break;
        case Field::Link_1: restored.Link_1 = expected.Link_1; break;
        case Field::Link_2: restored.Link_2 = expected.Link_2; break;
        case Field::Link_3: restored.Link_3 = expected.Link_3; break;
        case Field::Mark_1: restored.Mark_1 = expected.Mark_1; break;
        case Field::Mark_2: restored.Mark_2 = expected.Mark_2; break;
        case Field::Comment_Zone: restored.Comment_Zone = expected.Comment_Zone; break;
      }
      EXPECT_TRUE(Same_Node(restored, expected));
      // With one node in the tree, these two lines try the references just outside it on either
      // side, 0 and 2.
      Expect_Internal_Error([&] { c.Get(No_Tree_Node, tree); }, "getter on none");
      Expect_Internal_Error([&] { c.Get(node + 1, tree); }, "getter beyond the tree");
      if (c.Set) {
        Expect_Internal_Error([&] { c.Set(No_Tree_Node, tree, c.Value); }, "setter on none");
      }
    }
  }
}

TEST_F(Tree_Test, SetNodeKindTurnsAVariableIntoATypedVariable) {
  const Tree_Node_Ref variable = Add(K::N_VARIABLE_DECLARATION, Value_Kind::SINGLE);
  const Tree_Node_Ref type = Add(K::N_STRING_TYPE_DECLARATION);
  // An untyped variable has no place for a type, so the kind has to be changed before the type is
  // set.
  Expect_Internal_Error([&] { Set_Type_Decl(variable, tree, type); }, "untyped variable");
  // Changes the kind in place. The reference stays the same and the other fields are kept, as the
  // SINGLE value kind checked below shows.
  Set_Node_Kind(variable, tree, K::N_TYPED_VARIABLE_DECLARATION);
  EXPECT_EQ(Get_Node_Kind(variable, tree), K::N_TYPED_VARIABLE_DECLARATION);
  Set_Type_Decl(variable, tree, type);
  EXPECT_EQ(Get_Type_Decl(variable, tree), type);
  EXPECT_EQ(Get_Value_Kind(variable, tree), Value_Kind::SINGLE);
  Expect_Internal_Error([&] { Get_Node_Kind(No_Tree_Node, tree); }, "kind of none");
  // A reference below none is outside the tree as well, however far below.
  for (const Tree_Node_Ref below : {-1, INT32_MIN}) {
    // INT32_MIN is included because subtracting 1 from it overflows a 32-bit integer; a range
    // check must reject it before an array index is formed from it.
    Expect_Internal_Error([&] { Get_Node_Kind(below, tree); }, "kind of a negative reference");
    Expect_Internal_Error([&] { Set_Location(below, tree, 1); }, "location of one");
  }
}

// The place differs because the other link is taken: Link_3 of a typed variable is its Next_Var,
// and Link_2 of a variable reference is its Referenced_Package. Checking that the other link stays
// empty shows that neither is overwritten.
TEST_F(Tree_Test, TypeDeclIsLinkTwoOfATypedVariableAndLinkThreeOfAReference) {
  const Tree_Node_Ref type = Add(K::N_STRING_TYPE_DECLARATION);
  const Tree_Node_Ref variable = Add(K::N_TYPED_VARIABLE_DECLARATION);
  const Tree_Node_Ref reference = Add(K::N_VARIABLE_REFERENCE);
  Set_Type_Decl(variable, tree, type);
  Set_Type_Decl(reference, tree, type);
  EXPECT_EQ(Raw(tree, variable).Link_2, type);
  EXPECT_EQ(Raw(tree, variable).Link_3, No_Tree_Node);
  EXPECT_EQ(Raw(tree, reference).Link_3, type);
  EXPECT_EQ(Raw(tree, reference).Link_2, No_Tree_Node);
  EXPECT_EQ(Get_Type_Decl(variable, tree), type);
  EXPECT_EQ(Get_Type_Decl(reference, tree), type);
  // The new value must be a string type, and that is checked before anything is stored.
  const Tree_Node_Ref other = Add(K::N_LITERAL_STRING);
  Expect_Internal_Error([&] { Set_Type_Decl(variable, tree, other); }, "value not a type");
  Expect_Internal_Error([&] { Set_Type_Decl(variable, tree, No_Tree_Node); }, "value none");
  // Two rejected values later the old type is still there, so a failed call leaves the variable
  // usable.
  EXPECT_EQ(Get_Type_Decl(variable, tree), type);
  Expect_Internal_Error([&] { Get_Type_Decl(type, tree); }, "type decl of a type");
}

TEST_F(Tree_Test, ReferencedProjectOfALimitedWithClauseIsNoNonlimitedImport) {
  const Tree_Node_Ref imported = Add(K::N_PROJECT);
  const Tree_Node_Ref limited = Add(K::N_WITH_CLAUSE);
  const Tree_Node_Ref plain = Add(K::N_WITH_CLAUSE);
  // The last argument says whether the import is limited. Both clauses get the same project, but
  // only the one with false also records it as a nonlimited import, in Link_3.
  Set_Referenced_Project(limited, tree, imported, true);
  Set_Referenced_Project(plain, tree, imported, false);
  EXPECT_EQ(Get_Referenced_Project(limited, tree), imported);
  EXPECT_EQ(Get_Nonlimited_Import(limited, tree), No_Tree_Node);
  EXPECT_EQ(Get_Referenced_Project(plain, tree), imported);
  EXPECT_EQ(Get_Nonlimited_Import(plain, tree), imported);
  // In a reference the third link is the type, which the project leaves alone.
  for (K kind : {K::N_VARIABLE_REFERENCE, K::N_ATTRIBUTE_REFERENCE}) {
    const Tree_Node_Ref reference = Add(kind);
    // For a with clause, false would fill Link_3 as well. For the two reference kinds it must not.
    Set_Referenced_Project(reference, tree, imported, false);
    EXPECT_EQ(Get_Referenced_Project(reference, tree), imported);
    EXPECT_EQ(Raw(tree, reference).Link_3, No_Tree_Node);
  }
}

// Append_Node stores the value kind for any node, but the accessor refuses these two kinds, so
// only a direct read can see it. The package declaration at the end is the counterexample that is
// allowed.
TEST_F(Tree_Test, ValueKindIsHeldButNotReachableInAListOrAnExternalValue) {
  for (K kind : {K::N_LITERAL_STRING_LIST, K::N_EXTERNAL_VALUE}) {
    const Tree_Node_Ref node = Add(kind, Value_Kind::LIST);
    EXPECT_EQ(Raw(tree, node).Value_Kind, Value_Kind::LIST);
    Expect_Internal_Error([&] { Get_Value_Kind(node, tree); }, std::string(Image(kind)));
  }
  const Tree_Node_Ref package = Add(K::N_PACKAGE_DECLARATION, Value_Kind::SINGLE);
  EXPECT_EQ(Get_Value_Kind(package, tree), Value_Kind::SINGLE);
}

// Callers pass the project, and the accessors follow its declaration to Mark_1 there. Hence the
// project needs a declaration before the flag can be read or set, and passing the declaration
// itself is an error.
TEST_F(Tree_Test, LostCommentsLiveInTheProjectDeclaration) {
  const Tree_Node_Ref project = Add(K::N_PROJECT);
  Expect_Internal_Error([&] { Get_Lost_Comments(project, tree); }, "project without declaration");
  Expect_Internal_Error([&] { Set_Lost_Comments(project, tree, true); }, "set without declaration");
  const Tree_Node_Ref decl = Add(K::N_PROJECT_DECLARATION);
  Set_Project_Decl(project, tree, decl);
  EXPECT_FALSE(Get_Lost_Comments(project, tree));
  Set_Lost_Comments(project, tree, true);
  EXPECT_TRUE(Get_Lost_Comments(project, tree));
  EXPECT_TRUE(Raw(tree, decl).Mark_1);
  EXPECT_FALSE(Raw(tree, project).Mark_1);
  Expect_Internal_Error([&] { Get_Lost_Comments(decl, tree); }, "given the declaration");
}

// ---------------------------------------------------------------------------------------
// Visible projects and type literals.

TEST_F(Tree_Test, FindVisibleProjectSkipsLimitedImportsAndFindsTheExtendedProject) {
  const Name_Ref a = Namet::Intern("a");
  const Name_Ref b = Namet::Intern("b");
  const Name_Ref c = Namet::Intern("c");
  const Name_Ref d = Namet::Intern("d");
  auto project_named = [&](Name_Ref name) {
    const Tree_Node_Ref p = Add(K::N_PROJECT);
    Set_Node_Name(p, tree, name);
    return p;
  };
  const Tree_Node_Ref root = project_named(Namet::Intern("root"));
  const Tree_Node_Ref pa = project_named(a);
  const Tree_Node_Ref pb = project_named(b);
  const Tree_Node_Ref pb2 = project_named(b);
  const Tree_Node_Ref pc = project_named(c);
  const Tree_Node_Ref w1 = Add(K::N_WITH_CLAUSE);
  const Tree_Node_Ref w2 = Add(K::N_WITH_CLAUSE);
  const Tree_Node_Ref w3 = Add(K::N_WITH_CLAUSE);
  // The list becomes w1, w2, w3. Project a is imported only by a limited clause, and two different
  // projects are named b, so a lookup of b must give pb, the one whose clause comes first in the
  // list.
  Set_Referenced_Project(w1, tree, pa, true);
  Set_Referenced_Project(w2, tree, pb, false);
  Set_Referenced_Project(w3, tree, pb2, false);
  Set_With_List(root, tree, w1);
  Set_Next_With(w1, tree, w2);
  Set_Next_With(w2, tree, w3);
  // Without a declaration only the imports are seen.
  EXPECT_EQ(Find_Visible_Project(root, tree, b), pb);
  EXPECT_EQ(Find_Visible_Project(root, tree, c), No_Tree_Node);
  const Tree_Node_Ref decl = Add(K::N_PROJECT_DECLARATION);
  Set_Project_Decl(root, tree, decl);
  // A declaration that extends nothing adds no visible project; c becomes visible only with the
  // next line.
  EXPECT_EQ(Find_Visible_Project(root, tree, c), No_Tree_Node);
  Set_Extended_Project(decl, tree, pc);
  // Extending another project does not open the limited import: a stays hidden, while c is now
  // found through the declaration.
  EXPECT_EQ(Find_Visible_Project(root, tree, a), No_Tree_Node);
  EXPECT_EQ(Find_Visible_Project(root, tree, b), pb);
  EXPECT_EQ(Find_Visible_Project(root, tree, c), pc);
  EXPECT_EQ(Find_Visible_Project(root, tree, d), No_Tree_Node);
  Expect_Internal_Error([&] { Find_Visible_Project(decl, tree, a); }, "not a project");
}

TEST_F(Tree_Test, IsTypeLiteralLooksAtTheLiteralsOfTheVariablesType) {
  const Tree_Node_Ref type = Add(K::N_STRING_TYPE_DECLARATION);
  const Tree_Node_Ref first = Add(K::N_LITERAL_STRING);
  const Tree_Node_Ref second = Add(K::N_LITERAL_STRING);
  Set_Text(first, tree, Namet::Intern("debug"));
  Set_Text(second, tree, Namet::Intern("release"));
  Set_Literal_List(type, tree, first);
  Set_Next_Literal(first, tree, second);
  const Tree_Node_Ref variable = Add(K::N_TYPED_VARIABLE_DECLARATION);
  // A typed variable whose type is not set yet simply has no literals: the answer is false, not an
  // internal error.
  EXPECT_FALSE(Is_Type_Literal(variable, tree, Namet::Intern("debug")));
  Set_Type_Decl(variable, tree, type);
  EXPECT_TRUE(Is_Type_Literal(variable, tree, Namet::Intern("debug")));
  EXPECT_TRUE(Is_Type_Literal(variable, tree, Namet::Intern("release")));
  // Literals are compared as stored names, so a difference in case is a difference.
  EXPECT_FALSE(Is_Type_Literal(variable, tree, Namet::Intern("Debug")));
  Expect_Internal_Error([&] { Is_Type_Literal(type, tree, Namet::Intern("debug")); },
                        "not a typed variable");
}

// The first variable of a name as the variable list gives it, read node by node.
Tree_Node_Ref First_Variable_Walked(const Syntax_Tree& Tree, Tree_Node_Ref Owner, Name_Ref Name) {
  // The first match wins, so a newer variable entered in front hides an older one of the same
  // name. This plain walk is the reference against which Variable_Named is measured.
  for (Tree_Node_Ref v = Get_Var_List(Owner, Tree); v != No_Tree_Node; v = Get_Next_Var(v, Tree)) {
    if (Get_Node_Name(v, Tree) == Name) return v;
  }
  return No_Tree_Node;
}

TEST_F(Tree_Test, VariableNamedAnswersAsTheListReadInOrderWhateverChanges) {
  // Variables of a project and of a package, changed at random as any setter may: new
  // variables in front (as the parser enters them), another head, another next variable
  // (always an older one, so that no list loops), another name, another variable kind.
  // After each change every name is looked up in both scopes and compared with a plain
  // walk of the list.
  const Tree_Node_Ref owners[] = {Add(K::N_PROJECT), Add(K::N_PACKAGE_DECLARATION)};
  std::vector<Name_Ref> names;
  for (const char* n : {"a", "b", "c", "d", "e", "f"}) names.push_back(Namet::Intern(n));
  std::vector<Tree_Node_Ref> variables;
  // A fixed seed makes each run take the same steps, so the step number in a failure message is
  // enough to reproduce it.
  std::uint32_t seed = 12345;
  const auto random = [&seed](std::uint32_t Bound) {
    // A linear congruential generator on unsigned arithmetic, where wrapping around is well
    // defined. The upper 16 bits are used because the low bits of such a generator repeat after
    // short periods.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % Bound;
  };
  for (int step = 0; step < 3000; ++step) {
    const Tree_Node_Ref owner = owners[random(2)];
    // The first step has to add a variable, as the other changes pick an existing one and a bound
    // of 0 would divide by zero. After that, 0 to 4 add a variable in front, 5 replaces the head,
    // 6 a next link, 7 a name, 8 a kind, and 9 empties the list.
    const std::uint32_t change = variables.empty() ? 0 : random(10);
    if (change < 5) {
      const Tree_Node_Ref v =
          Add(random(2) == 0 ? K::N_VARIABLE_DECLARATION : K::N_TYPED_VARIABLE_DECLARATION);
      Set_Node_Name(v, tree, names[random(names.size())]);
      // Has to read the old head before the next line replaces it. In the other order the variable
      // would become its own successor and the walk would never end.
      Set_Next_Var(v, tree, Get_Var_List(owner, tree));
      Set_Var_List(owner, tree, v);
      variables.push_back(v);
    } else if (change == 5) {
      // The variable may come from the other owner's list, so the project and the package can
      // share the tail of a list. A later change to one variable can then alter the answers for
      // both.
      Set_Var_List(owner, tree, variables[random(variables.size())]);
    } else if (change == 6) {
      const std::size_t at = random(variables.size());
      // The new successor has a lower index than the variable itself, and a variable added in
      // front also points at an older one. All links therefore lead to older variables, so there
      // can be no loop; the oldest, at index 0, can only get none.
      Set_Next_Var(variables[at], tree, at == 0 ? No_Tree_Node : variables[random(at)]);
    } else if (change == 7) {
      Set_Node_Name(variables[random(variables.size())], tree, names[random(names.size())]);
    } else if (change == 8) {
      Set_Node_Kind(variables[random(variables.size())], tree,
                    random(2) == 0 ? K::N_VARIABLE_DECLARATION : K::N_TYPED_VARIABLE_DECLARATION);
    } else {
      Set_Var_List(owner, tree, No_Tree_Node);
    }
    for (const Tree_Node_Ref o : owners) {
      for (const Name_Ref n : names) {
        // Twelve lookups after each change, two owners times six names, since one change may
        // affect names and lists other than those it touched. An answer remembered from before the
        // change would differ from the walk here.
        ASSERT_EQ(Variable_Named(tree, o, n), First_Variable_Walked(tree, o, n))
            << "step " << step << ", change " << change;
      }
    }
  }
  // A new reading forgets what the last one indexed.
  Init_Tree(tree);
  // The new project gets reference 1 again, the same as the first owner had. An entry for that
  // owner and the name a that outlived Init_Tree would therefore be returned here.
  const Tree_Node_Ref project = Add(K::N_PROJECT);
  EXPECT_EQ(Variable_Named(tree, project, names[0]), No_Tree_Node);
  Expect_Internal_Error([&] { Variable_Named(tree, Add(K::N_TERM), names[0]); }, "not a scope");
}

// ---------------------------------------------------------------------------------------
// The parsed projects.

bool Same_Project(const Parsed_Project& A, const Parsed_Project& B) {
  return A.Project_Name == B.Project_Name && A.Project_Node == B.Project_Node &&
         A.Resolved_Path == B.Resolved_Path && A.Reached_By_Extends == B.Reached_By_Extends;
}

TEST_F(Tree_Test, ParsedProjectsGiveTheAbsentValueAndKeepOneElementPerName) {
  Parsed_Projects_Table& table = tree.Parsed_Projects;
  const Name_Ref p = Namet::Intern("p");
  EXPECT_FALSE(table.Allocated());
  EXPECT_TRUE(Same_Project(table.Get_First(), No_Parsed_Project));
  EXPECT_TRUE(Same_Project(table.Get_Next(), No_Parsed_Project));
  const Parsed_Project absent = table.Get(p);
  EXPECT_TRUE(Same_Project(absent, No_Parsed_Project));
  // The absent value has this flag set, so the flag can't tell whether a project was found. The
  // loops below test Project_Node instead.
  EXPECT_TRUE(absent.Reached_By_Extends);
  // Removing from a table that was never filled does nothing, and must not allocate it either.
  table.Remove(p);
  EXPECT_FALSE(table.Allocated());

  const Name_Ref path = Namet::Intern("/x/p.vok");
  table.Set(p, {p, 3, path, false});
  EXPECT_TRUE(table.Allocated());
  // The second entry under the same name replaces the first. Get_First then gives the new values,
  // and Get_Next gives the absent value, so there is a single element.
  table.Set(p, {p, 4, path, true});
  EXPECT_TRUE(Same_Project(table.Get(p), {p, 4, path, true}));
  EXPECT_TRUE(Same_Project(table.Get_First(), {p, 4, path, true}));
  EXPECT_TRUE(Same_Project(table.Get_Next(), No_Parsed_Project));
  table.Remove(p);
  EXPECT_TRUE(Same_Project(table.Get(p), No_Parsed_Project));
  EXPECT_TRUE(Same_Project(table.Get_First(), No_Parsed_Project));
}

TEST_F(Tree_Test, ParsedProjectsIterateByBucketAndFromTheChainHead) {
  // Names sorted by their bucket, to find a bucket with three of them.
  std::map<Prj::Name_Hash_Bucket, std::vector<Name_Ref>> by_bucket;
  // Enough names to search for a bucket that holds at least three. The map is ordered by bucket,
  // so its first and last entries are the lowest and the highest bucket in use.
  for (int i = 0; i < 3000; ++i) {
    const Name_Ref name = Namet::Intern("proj_" + std::to_string(i));
    by_bucket[Prj::Name_Hash(name)].push_back(name);
  }
  // Starts at the second bucket, so that a lower one exists for the name that should come first in
  // the iteration. The assertions further down check that a higher one exists too.
  auto shared = std::next(by_bucket.begin());
  while (shared != by_bucket.end() && shared->second.size() < 3) ++shared;
  ASSERT_NE(shared, by_bucket.end());
  auto lone_before = by_bucket.begin();
  ASSERT_LT(lone_before->first, shared->first) << "no lower bucket";
  auto lone_after = std::prev(by_bucket.end());
  ASSERT_GT(lone_after->first, shared->first);

  Parsed_Projects_Table& table = tree.Parsed_Projects;
  const std::vector<Name_Ref>& chain = shared->second;
  const Name_Ref after = lone_after->second.front();
  const Name_Ref before = lone_before->second.front();
  // Entered out of bucket order; each value's node says which name it belongs to.
  table.Set(after, {after, 1, Null_Name_Ref, false});
  // Gives the three names of the shared bucket the nodes 10, 11 and 12 in the order of entry, so
  // that the order of the iteration can be read from the nodes.
  for (int i = 0; i < 3; ++i) table.Set(chain[i], {chain[i], 10 + i, Null_Name_Ref, false});
  table.Set(before, {before, 2, Null_Name_Ref, false});

  std::vector<Tree_Node_Ref> order;
  // The table keeps the position of the iteration, as Get_Next takes no argument. The absent value
  // ends the loop, which works because all entries have a node other than 0.
  for (Parsed_Project p = table.Get_First(); p.Project_Node != No_Tree_Node; p = table.Get_Next()) {
    order.push_back(p.Project_Node);
  }
  // Node 2 comes from the lowest bucket and 1 from the highest, although 1 was entered first.
  // Within the shared bucket the last entry comes first: 12, 11, 10.
  EXPECT_EQ(order, (std::vector<Tree_Node_Ref>{2, 12, 11, 10, 1}));

  // Removing the middle of a chain keeps the rest of it.
  table.Remove(chain[1]);
  order.clear();
  for (Parsed_Project p = table.Get_First(); p.Project_Node != No_Tree_Node; p = table.Get_Next()) {
    order.push_back(p.Project_Node);
  }
  EXPECT_EQ(order, (std::vector<Tree_Node_Ref>{2, 12, 10, 1}));
  EXPECT_EQ(table.Get(chain[0]).Project_Node, 10);
  EXPECT_EQ(table.Get(chain[2]).Project_Node, 12);
}

TEST_F(Tree_Test, FindByPathGivesTheElementThatAnIterationMeetsFirst) {
  Parsed_Projects_Table& table = tree.Parsed_Projects;
  const Name_Ref shared = Namet::Intern("/x/shared.vok");
  const Name_Ref own = Namet::Intern("/x/own.vok");
  std::vector<Name_Ref> names;
  for (int i = 0; i < 40; ++i) names.push_back(Namet::Intern("path_" + std::to_string(i)));
  // Even numbers get the path shared and odd ones own, twenty elements each, with nodes 100 to
  // 139. With so many candidates, a lookup by path has to choose the same one as the iteration.
  for (int i = 0; i < 40; ++i) table.Set(names[i], {names[i], 100 + i, i % 2 == 0 ? shared : own, false});
  const auto first_met = [&](Name_Ref Path) {
    // Begins with Get_First on each call, so it doesn't matter that the previous call returned in
    // the middle of an iteration.
    for (Parsed_Project p = table.Get_First(); p.Project_Node != No_Tree_Node; p = table.Get_Next()) {
      if (p.Resolved_Path == Path) return p;
    }
    return No_Parsed_Project;
  };
  EXPECT_TRUE(Same_Project(table.Find_By_Path(shared), first_met(shared)));
  EXPECT_TRUE(Same_Project(table.Find_By_Path(own), first_met(own)));
  EXPECT_TRUE(Same_Project(table.Find_By_Path(Namet::Intern("/x/none.vok")), No_Parsed_Project));

  // A removed element, and one whose value moved to another path, are no longer found.
  const Parsed_Project first = table.Find_By_Path(shared);
  table.Remove(first.Project_Name);
  EXPECT_TRUE(Same_Project(table.Find_By_Path(shared), first_met(shared)));
  // Nineteen elements still have this path, so another one must be found, not the absent value.
  EXPECT_NE(table.Find_By_Path(shared).Project_Node, first.Project_Node);
  // Moves all the even names to the other path, and enters the removed one again. Nothing has the
  // path shared any more, so a lookup that kept the old path of an element would show below.
  for (int i = 0; i < 40; i += 2) table.Set(names[i], {names[i], 200 + i, own, false});
  EXPECT_TRUE(Same_Project(table.Find_By_Path(shared), No_Parsed_Project));
  EXPECT_TRUE(Same_Project(table.Find_By_Path(own), first_met(own)));
  table.Reset();
  EXPECT_TRUE(Same_Project(table.Find_By_Path(own), No_Parsed_Project));
}

TEST_F(Tree_Test, AParsedProjectKeyMustBeAStoredName) {
  Parsed_Projects_Table& table = tree.Parsed_Projects;
  EXPECT_THROW(table.Set(Namet::Null_Name_Ref, No_Parsed_Project), Types::Assert_Failure);
  EXPECT_THROW(table.Get(Namet::Null_Name_Ref), Types::Assert_Failure);
  EXPECT_THROW(table.Remove(Namet::Null_Name_Ref), Types::Assert_Failure);
  // The null name is refused before the table is allocated, so the failed calls leave it as it
  // was.
  EXPECT_FALSE(table.Allocated());
}

// ---------------------------------------------------------------------------------------
// Keeping comments, with the pending comments entered directly.

using Tokens::Token_Kind;

class Comment_Test : public Tree_Test {
 protected:
  void SetUp() override {
    Tree_Test::SetUp();
    // The current token decides how AFTER and AFTER_END treat an empty line, and at the end of the
    // file they take everything. TOK_FOR puts the tests in the middle of a file; the variable is
    // not part of the fixture, so it is set anew for each test.
    Tokens::Current_Kind = Token_Kind::TOK_FOR;
  }
  // Does by hand what scanning does: it puts a comment at the end of the pending table. The flags
  // say whether an empty line precedes or follows it.
  Name_Ref Pend(const std::string& Text, bool After_Blank = false, bool Before_Blank = false) {
    const Name_Ref text = Namet::Intern(Text);
    Comments.Push(Pending_Comment{text, After_Blank, Before_Blank});
    return text;
  }
  // The table counts from 1, so its last index is the number of entries.
  std::int32_t Pending_Count() const { return Comments.Last_Index(); }
  // The texts of the comment chain from First.
  std::vector<std::string> Chain(Tree_Node_Ref First) const {
    std::vector<std::string> texts;
    for (Tree_Node_Ref c = First; c != No_Tree_Node; c = Get_Next_Comment(c, tree)) {
      texts.push_back(Namet::Text_Of(Get_Text(c, tree)));
    }
    return texts;
  }
  using Texts = std::vector<std::string>;
};

TEST_F(Comment_Test, CommentTablesStartFromOneWithTenEntriesAndDouble) {
  EXPECT_EQ(Comments.First(), 1);
  EXPECT_EQ(Next_End_Nodes.First(), 1);
  EXPECT_EQ(Comments.Length(), 10);
  EXPECT_EQ(Next_End_Nodes.Length(), 10);
  // The eleventh entry is the first that does not fit into ten, and doubles each table to twenty.
  for (int i = 0; i < 11; ++i) {
    Pend("c" + std::to_string(i));
    Push_Next_End_Node(1);
  }
  EXPECT_EQ(Comments.Length(), 20);
  EXPECT_EQ(Next_End_Nodes.Length(), 20);
}

TEST_F(Comment_Test, PendingCommentsGoBeforeTheNextNodeThatMayCarryThem) {
  Pend("one", false, true);
  Pend("two", true, false);
  const Tree_Node_Ref node = Add(K::N_ATTRIBUTE_DECLARATION, Value_Kind::SINGLE);
  // The node is appended before its zone and its comments, so it gets the number it would have
  // without them.
  EXPECT_EQ(node, 1);
  EXPECT_EQ(Pending_Count(), 0);
  EXPECT_FALSE(Comments_Were_Lost());
  const Tree_Node_Ref zone = Raw(tree, node).Comment_Zone;
  ASSERT_NE(zone, No_Tree_Node);
  EXPECT_EQ(Get_Node_Kind(zone, tree), K::N_COMMENT_ZONES);
  EXPECT_EQ(Chain(Get_Comments_Before(node, tree)), (Texts{"one", "two"}));
  const Tree_Node_Ref first = Get_Comments_Before(node, tree);
  const Tree_Node_Ref second = Get_Next_Comment(first, tree);
  EXPECT_FALSE(Get_After_Blank_Line(first, tree));
  EXPECT_TRUE(Get_Before_Blank_Line(first, tree));
  EXPECT_TRUE(Get_After_Blank_Line(second, tree));
  EXPECT_FALSE(Get_Before_Blank_Line(second, tree));
  EXPECT_EQ(Get_Location(first, tree), -1);
  EXPECT_EQ(Get_Comments_After(node, tree), No_Tree_Node);
  EXPECT_EQ(Get_Trailing_Comment(node, tree), Null_Name_Ref);
  EXPECT_EQ(tree.Last, 4);  // the node, its zone and two comments
}

TEST_F(Comment_Test, ANodeThatMayNotCarryCommentsLosesThemButLeavesThemPending) {
  // Nine of the twenty kinds. The loop below expects May_Carry_Comments to be true for the other
  // eleven, among them the comment and zone kinds.
  const K silent[] = {K::N_PROJECT_DECLARATION, K::N_DECLARATIVE_ITEM, K::N_LITERAL_STRING,
                      K::N_EXPRESSION, K::N_TERM, K::N_LITERAL_STRING_LIST,
                      K::N_VARIABLE_REFERENCE, K::N_EXTERNAL_VALUE, K::N_ATTRIBUTE_REFERENCE};
  for (K kind : All_Kinds) {
    const bool may_not = std::find(std::begin(silent), std::end(silent), kind) != std::end(silent);
    EXPECT_EQ(May_Carry_Comments(kind), !may_not) << Image(kind);
  }
  Pend("c");
  for (K kind : silent) {
    const Tree_Node_Ref node = Add(kind);
    EXPECT_EQ(Raw(tree, node).Comment_Zone, No_Tree_Node);
  }
  // Lost is only a mark here: after nine nodes that could not take it, the comment is still in the
  // table, and a later node may still get it.
  EXPECT_TRUE(Comments_Were_Lost());
  EXPECT_EQ(Pending_Count(), 1);
}

TEST_F(Comment_Test, CommentAndZoneNodesLeaveTheCommentsPending) {
  Pend("c");
  // May_Carry_Comments is true for these two kinds, yet they take nothing and mark nothing as
  // lost. They are the nodes that attaching itself appends, so they must not consume the comments
  // being attached.
  Add(K::N_COMMENT);
  Add(K::N_COMMENT_ZONES);
  EXPECT_EQ(Pending_Count(), 1);
  EXPECT_FALSE(Comments_Were_Lost());
  const Tree_Node_Ref package = Add(K::N_PACKAGE_DECLARATION);
  EXPECT_EQ(Chain(Get_Comments_Before(package, tree)), (Texts{"c"}));
}

TEST_F(Comment_Test, AfterStopsAtTheFirstCommentAfterAnEmptyLineUnlessAtTheEnd) {
  for (const Comment_Place place : {Comment_Place::AFTER, Comment_Place::AFTER_END}) {
    SCOPED_TRACE(std::string(Image(place)));
    Init_Tree(tree);
    // The pending comments are not part of the tree, so emptying the tree is not enough to start
    // the second place afresh.
    Clear_Comment_State();
    // Appended while nothing is pending; otherwise it would take the comments as its BEFORE
    // comments and leave none to attach.
    const Tree_Node_Ref owner = Add(K::N_CASE_CONSTRUCTION);
    Pend("a1");
    Pend("a2");
    const Name_Ref b1 = Pend("b1", true);
    Pend("b2");
    Attach_Pending_Comments(owner, tree, place);
    const Tree_Node_Ref head = place == Comment_Place::AFTER
                                   ? Get_Comments_After(owner, tree)
                                   : Get_Comments_After_End(owner, tree);
    EXPECT_EQ(Chain(head), (Texts{"a1", "a2"}));
    // a1 and a2 were taken, and b1 and b2 moved up to indexes 1 and 2, still in order and with
    // their flags. An empty line thus separates what belongs to the construct above from what
    // belongs to the next one.
    ASSERT_EQ(Pending_Count(), 2);
    EXPECT_EQ(Comments[1].Text, b1);
    EXPECT_TRUE(Comments[1].After_Blank_Line);
    // A first comment after an empty line keeps them all pending.
    Attach_Pending_Comments(owner, tree, place);
    EXPECT_EQ(Pending_Count(), 2);
    // At the end of the file nothing is left for a next node.
    Tokens::Current_Kind = Token_Kind::TOK_EOF;
    const Tree_Node_Ref other = Add(K::N_CASE_ITEM);  // takes them as BEFORE
    EXPECT_EQ(Chain(Get_Comments_Before(other, tree)), (Texts{"b1", "b2"}));
    Pend("c1");
    Pend("c2", true);
    Attach_Pending_Comments(owner, tree, place);
    const Tree_Node_Ref again = place == Comment_Place::AFTER
                                    ? Get_Comments_After(owner, tree)
                                    : Get_Comments_After_End(owner, tree);
    // At the end of the file the empty line before c2 no longer stops the attachment. The new
    // chain replaces a1 and a2 and is not added behind them.
    EXPECT_EQ(Chain(again), (Texts{"c1", "c2"}));
    EXPECT_EQ(Pending_Count(), 0);
    // Without this, the pass for AFTER_END would begin at the end of the file and take all four
    // comments at once.
    Tokens::Current_Kind = Token_Kind::TOK_FOR;
  }
}

TEST_F(Comment_Test, BeforeEndAndEndOfLineTakeEveryPendingComment) {
  const Tree_Node_Ref owner = Add(K::N_PACKAGE_DECLARATION);
  Pend("x");
  // The empty line before y would stop AFTER, but has no effect on BEFORE_END.
  Pend("y", true);
  Attach_Pending_Comments(owner, tree, Comment_Place::BEFORE_END);
  EXPECT_EQ(Chain(Get_Comments_Before_End(owner, tree)), (Texts{"x", "y"}));
  EXPECT_EQ(Pending_Count(), 0);
  const Name_Ref first = Pend("first");
  Pend("second");
  Attach_Pending_Comments(owner, tree, Comment_Place::END_OF_LINE);
  // A zone holds one text for the end of the line, so only the first comment is kept there. The
  // second is dropped, yet the table is emptied all the same.
  EXPECT_EQ(Get_Trailing_Comment(owner, tree), first);
  EXPECT_EQ(Pending_Count(), 0);
  // One zone served all of it.
  EXPECT_EQ(tree.Last, 4);
}

TEST_F(Comment_Test, AttachingToNoneOrToACommentIsAnInternalError) {
  const Tree_Node_Ref comment = Add(K::N_COMMENT);
  Pend("c");
  // Nothing, a node that cannot own a zone, and a reference just past the end. The message differs
  // from the one that Expect_Internal_Error compares, so the exception is caught here.
  for (Tree_Node_Ref bad : {No_Tree_Node, comment, tree.Last + 1}) {
    try {
      Attach_Pending_Comments(bad, tree, Comment_Place::BEFORE);
      ADD_FAILURE() << bad;
    } catch (const Types::Assert_Failure& e) {
      EXPECT_EQ(e.Message(), "prj-tree:97");
    }
  }
  // The failure comes before any comment is taken from the table.
  EXPECT_EQ(Pending_Count(), 1);
}

TEST_F(Comment_Test, ZoneAccessorsReadAndWriteTheOwnersZone) {
  const Tree_Node_Ref owner = Add(K::N_WITH_CLAUSE);
  EXPECT_EQ(Get_Comments_Before(owner, tree), No_Tree_Node);
  EXPECT_EQ(tree.Last, 1);  // reading creates no zone
  const Tree_Node_Ref c1 = Add(K::N_COMMENT);
  const Tree_Node_Ref c2 = Add(K::N_COMMENT);
  const Tree_Node_Ref c3 = Add(K::N_COMMENT);
  const Tree_Node_Ref c4 = Add(K::N_COMMENT);
  // The first setter creates the zone; the later ones must find the same one, which the comparison
  // with Obtain_Comment_Zone confirms. Four different comment nodes make a mix-up of the places
  // visible.
  Set_Comments_Before(owner, tree, c1);
  const Tree_Node_Ref zone = Raw(tree, owner).Comment_Zone;
  Set_Comments_After(owner, tree, c2);
  Set_Comments_Before_End(owner, tree, c3);
  Set_Comments_After_End(owner, tree, c4);
  Set_Trailing_Comment(owner, tree, Namet::Intern("eol"));
  EXPECT_EQ(Obtain_Comment_Zone(owner, tree), zone);
  EXPECT_EQ(Raw(tree, zone).Link_1, c1);
  EXPECT_EQ(Raw(tree, zone).Link_2, c2);
  EXPECT_EQ(Raw(tree, zone).Link_3, c3);
  // A zone uses its own Comment_Zone field for the comments after the end, just as a comment uses
  // it for the next comment. A zone therefore cannot have a zone either, as tested below.
  EXPECT_EQ(Raw(tree, zone).Comment_Zone, c4);
  EXPECT_EQ(Namet::Text_Of(Raw(tree, zone).Text), "eol");
  EXPECT_EQ(Get_Comments_Before(owner, tree), c1);
  EXPECT_EQ(Get_Comments_After(owner, tree), c2);
  EXPECT_EQ(Get_Comments_Before_End(owner, tree), c3);
  EXPECT_EQ(Get_Comments_After_End(owner, tree), c4);
  EXPECT_EQ(Namet::Text_Of(Get_Trailing_Comment(owner, tree)), "eol");
  // The comment nodes' own Comment_Zone is their chain, so they own no zone.
  Expect_Internal_Error([&] { Get_Comments_Before(c1, tree); }, "zone of a comment");
  Expect_Internal_Error([&] { Obtain_Comment_Zone(zone, tree); }, "zone of a zone");
  Expect_Internal_Error([&] { Get_Comments_After(No_Tree_Node, tree); }, "zone of none");
}

TEST_F(Comment_Test, ASnapshotGivesEachFileItsOwnCommentState) {
  Set_Trailing_Owner(1);
  Set_After_Owner(2);
  Set_After_End_Owner(3);
  Pend("outer", true, false);
  Push_Next_End_Node(7);
  Add(K::N_TERM);  // loses the comment, which stays pending
  ASSERT_TRUE(Comments_Were_Lost());
  const Comment_Snapshot snapshot = Take_Comment_Snapshot();
  // Taking the snapshot does not clear anything, so an inner file has to start with an explicit
  // clear, or it would inherit the owners and pending comments of the outer one.
  Clear_Comment_State();
  EXPECT_EQ(Trailing_Owner() | After_Owner() | After_End_Owner(), No_Tree_Node);
  EXPECT_FALSE(Comments_Were_Lost());
  EXPECT_EQ(Pending_Count(), 0);
  Pend("inner");
  Push_Next_End_Node(8);
  Restore_Comment_Snapshot(snapshot);
  EXPECT_EQ(Trailing_Owner(), 1);
  EXPECT_EQ(After_Owner(), 2);
  EXPECT_EQ(After_End_Owner(), 3);
  EXPECT_TRUE(Comments_Were_Lost());
  ASSERT_EQ(Pending_Count(), 1);
  EXPECT_EQ(Namet::Text_Of(Comments[1].Text), "outer");
  EXPECT_TRUE(Comments[1].After_Blank_Line);
  // The stack of nodes waiting for their end is emptied, not restored: neither the 7 from before
  // the snapshot nor the 8 from after it remains.
  EXPECT_EQ(Next_End_Nodes.Last_Index(), 0);
}

TEST_F(Comment_Test, TheEndStackPopsWhatWasPushed) {
  Push_Next_End_Node(4);
  Push_Next_End_Node(9);
  EXPECT_EQ(Next_End_Nodes[Next_End_Nodes.Last_Index()], 9);
  Pop_Next_End_Node();
  EXPECT_EQ(Next_End_Nodes[Next_End_Nodes.Last_Index()], 4);
  Pop_Next_End_Node();
  // Popping an empty stack is an error that leaves the stack at 0, so an unbalanced pop does not
  // go unnoticed.
  EXPECT_THROW(Pop_Next_End_Node(), Types::Assert_Failure);
  EXPECT_EQ(Next_End_Nodes.Last_Index(), 0);
}

// ---------------------------------------------------------------------------------------
// Advancing through a scanned file.

namespace fs = std::filesystem;

class Scanned_Comments : public Tree_Test {
 protected:
  void SetUp() override {
    Tree_Test::SetUp();
    // The project words become keywords, as the command line's set-up leaves them.
    Prj::Set_Up();
    // The process number keeps test programs that run at the same time out of each other's
    // directory.
    dir_ = fs::temp_directory_path() / ("zizerav_prj_tree_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // With an error code, remove_all reports a failure there and does not throw out of the
    // clean-up.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Starts scanning Text, keeping comments when Keep is set; the first token is current.
  void Start(const std::string& Text, bool Keep) {
    const fs::path path = dir_ / "case.vok";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before it is loaded. Binary mode keeps the line ends as given, which matters for
    // finding empty lines.
    std::ofstream(path, std::ios::binary) << Text;
    const Sinput::Source_Index file = Project_Source_Loader::Load_Text_File(path.string());
    ASSERT_NE(file, Sinput::No_Source);
    Scng::Set_Comment_Tokens(Keep);
    Scng::Set_Line_End_Tokens(Keep);
    Scng::Begin_Source(-1, file);
    // Has to come before the first Advance_Token, which may already collect comments standing in
    // front of the first token; clearing afterwards would throw those away.
    Clear_Comment_State();
    Advance_Token(tree);
  }

  // Advances until the current token is Kind.
  void Advance_To(Token_Kind Kind) {
    // Does not move when the token is already the current one. The end of the file and the limit
    // of 100 steps stop a search that cannot succeed, but a failed assertion returns only from
    // this function.
    for (int guard = 0; Tokens::Current_Kind != Kind; ++guard) {
      ASSERT_LT(guard, 100) << "no " << Tokens::Image(Kind);
      ASSERT_NE(Tokens::Current_Kind, Token_Kind::TOK_EOF) << "no " << Tokens::Image(Kind);
      Advance_Token(tree);
    }
  }

  std::vector<std::string> Chain(Tree_Node_Ref First) const {
    std::vector<std::string> texts;
    for (Tree_Node_Ref c = First; c != No_Tree_Node; c = Get_Next_Comment(c, tree)) {
      texts.push_back(Namet::Text_Of(Get_Text(c, tree)));
    }
    return texts;
  }
  using Texts = std::vector<std::string>;

  // The constructs of Sample_Text, as a parser would make them.
  struct Sample_Nodes {
    Tree_Node_Ref Project, Decl, A, B;
  };

  // Walks Sample_Text, appending the nodes and naming the owners where a parser would.
  Sample_Nodes Walk_Sample() {
    // Owners are named before the token is advanced, because Advance_Token reads the comments
    // behind the current token and hands them out at once. An owner set after the call would come
    // too late for them.
    Sample_Nodes n{};
    n.Project = Add(K::N_PROJECT);
    n.Decl = Add(K::N_PROJECT_DECLARATION);
    Set_Project_Decl(n.Project, tree, n.Decl);
    Advance_To(Token_Kind::TOK_IS);
    // Makes the project the one that gets the comments in front of the coming end; the entry is
    // popped once that token has been reached.
    Push_Next_End_Node(n.Project);
    Set_Trailing_Owner(n.Project);
    Advance_Token(tree);
    EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_FOR);
    n.A = Add(K::N_ATTRIBUTE_DECLARATION);
    Advance_To(Token_Kind::TOK_SEMICOLON);
    Set_Trailing_Owner(n.A);
    Set_After_Owner(n.A);
    Advance_Token(tree);
    EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_FOR);
    // By now the comment directly below A has gone to A, while the one after the empty line is
    // still pending, so this new node takes it as its BEFORE comment.
    n.B = Add(K::N_ATTRIBUTE_DECLARATION);
    Advance_To(Token_Kind::TOK_SEMICOLON);
    Set_Trailing_Owner(n.B);
    Set_After_Owner(n.B);
    Advance_Token(tree);
    EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_END);
    Pop_Next_End_Node();
    Advance_To(Token_Kind::TOK_SEMICOLON);
    // Set at the last semicolon, so that the comment behind the end of the project has an owner
    // when the next advance runs into the end of the file.
    Set_After_End_Owner(n.Project);
    Advance_Token(tree);
    EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_EOF);
    return n;
  }

  // Has a comment for each place: two at the end of a line, one after, one before, one before the
  // end and one after it. The empty lines matter. The first one separates the comment of A from
  // that of B, and the second one keeps the comment before the end away from B.
  static constexpr const char* Sample_Text =
      "project P is -- on the project line\n"
      "   for A use \"a\";\n"
      "   -- after A\n"
      "\n"
      "   -- before B\n"
      "   for B use \"b\"; -- trailing B\n"
      "\n"
      "   -- before end\n"
      "end P;\n"
      "-- after end\n";

  fs::path dir_;
};

TEST_F(Scanned_Comments, KeptCommentsReachTheirConstructs) {
  Start(Sample_Text, true);
  const Sample_Nodes n = Walk_Sample();
  // The text is kept as it stands behind the two dashes, with its leading space.
  EXPECT_EQ(Namet::Text_Of(Get_Trailing_Comment(n.Project, tree)), " on the project line");
  EXPECT_EQ(Chain(Get_Comments_After(n.A, tree)), (Texts{" after A"}));
  EXPECT_EQ(Chain(Get_Comments_Before(n.B, tree)), (Texts{" before B"}));
  EXPECT_TRUE(Get_After_Blank_Line(Get_Comments_Before(n.B, tree), tree));
  EXPECT_TRUE(Get_Before_Blank_Line(Get_Comments_After(n.A, tree), tree));
  EXPECT_EQ(Namet::Text_Of(Get_Trailing_Comment(n.B, tree)), " trailing B");
  // The comment below B follows an empty line, so it is not taken as an AFTER comment of B and
  // waits for the end instead.
  EXPECT_EQ(Get_Comments_After(n.B, tree), No_Tree_Node);
  EXPECT_EQ(Chain(Get_Comments_Before_End(n.Project, tree)), (Texts{" before end"}));
  EXPECT_EQ(Chain(Get_Comments_After_End(n.Project, tree)), (Texts{" after end"}));
  EXPECT_FALSE(Comments_Were_Lost());
  EXPECT_EQ(Comments.Last_Index(), 0);
  // The walk named each of these owners at least once; none of them may remain to catch a comment
  // of later text.
  EXPECT_EQ(Trailing_Owner() | After_Owner() | After_End_Owner(), No_Tree_Node);
}

TEST_F(Scanned_Comments, WithoutKeptCommentsTheTreeHasNoCommentNodes) {
  Start(Sample_Text, false);
  const Sample_Nodes n = Walk_Sample();
  for (Tree_Node_Ref node = 1; node <= tree.Last; ++node) {
    EXPECT_NE(Get_Node_Kind(node, tree), K::N_COMMENT_ZONES);
    EXPECT_NE(Get_Node_Kind(node, tree), K::N_COMMENT);
    EXPECT_EQ(Raw(tree, node).Comment_Zone, No_Tree_Node);
  }
  // The project, its declaration, A and B. The walk names the same owners as with kept comments,
  // so this shows that naming them alone creates no zones.
  EXPECT_EQ(tree.Last, 4);
  EXPECT_FALSE(Comments_Were_Lost());
  EXPECT_FALSE(Get_Lost_Comments(n.Project, tree));
}

TEST_F(Scanned_Comments, ACommentOnTheFirstLineGoesBeforeTheProject) {
  Start("-- header\nproject P is end P;\n", true);
  EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_PROJECT);
  const Tree_Node_Ref project = Add(K::N_PROJECT);
  EXPECT_EQ(Chain(Get_Comments_Before(project, tree)), (Texts{" header"}));
  // The start of the file does not count as an empty line.
  EXPECT_FALSE(Get_After_Blank_Line(Get_Comments_Before(project, tree), tree));
}

TEST_F(Scanned_Comments, CommentsWithoutAnOwnerAreLost) {
  // A trailing comment with no trailing owner.
  Start("project P is -- nobody's\nend P;\n", true);
  // No owner is named on the way, unlike in Walk_Sample, so the comment behind this token has
  // nowhere to go when the next line advances.
  Advance_To(Token_Kind::TOK_IS);
  Advance_Token(tree);
  EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_END);
  EXPECT_TRUE(Comments_Were_Lost());
  EXPECT_EQ(tree.Last, 0);

  // Comments before "end" with no construct waiting for it.
  Start("project P is\n\n   -- stray\nend P;\n", true);
  // The flag was still set from the text before; starting a new one has cleared it.
  EXPECT_FALSE(Comments_Were_Lost());
  Advance_To(Token_Kind::TOK_END);
  EXPECT_TRUE(Comments_Were_Lost());
  // Here the comment is dropped as well as marked lost, unlike when a node that may not carry
  // comments is appended.
  EXPECT_EQ(Comments.Last_Index(), 0);
  EXPECT_EQ(tree.Last, 0);

  // Pending comments that no node took before the next token.
  Start("project P is\n   -- pending\n   for A use \"a\";\nend P;\n", true);
  Advance_To(Token_Kind::TOK_FOR);
  // At this point a node appended for the construct could still take the comment, so it is only
  // pending. Advancing past the token without such a node is what loses it.
  EXPECT_FALSE(Comments_Were_Lost());
  EXPECT_EQ(Comments.Last_Index(), 1);
  Advance_Token(tree);
  EXPECT_TRUE(Comments_Were_Lost());
  EXPECT_EQ(Comments.Last_Index(), 0);
}

}  // namespace

/*
 * Keeps the project syntax tree as an array of numbered nodes and saves the source comments in it
 * while a parser advances through the tokens. Advance_Token gathers comments in a pending table
 * and gives them to the construct just passed or to the one whose end is reached; what remains
 * goes before the next suitable node made by Append_Node. A node's comments hang from a separate
 * zone node, created on first need. The pending table, the stack of open constructs and the owners
 * are shared by the whole namespace, so only one file can be parsed at a time unless its state is
 * set aside with a snapshot. Two indexes speed up lookups: parsed projects by name and by path,
 * and variables by owner and name.
 */
#include "project/reader/prj-tree.hpp"

#include <array>
#include <climits>
#include <initializer_list>
#include <new>
#include <string>
#include <utility>

#include "core/types.hpp"
#include "project/reader/scng.hpp"
#include "project/reader/tokens.hpp"

namespace Prj::Tree {

// Holds comments read but not yet given to a node, in source order. Empty means that Last_Index is
// below First.
Table::Instance<Pending_Comment> Comments("Prj.Tree.Comments", 1, Comment_Tables_Initial_Length,
                                          Comment_Tables_Growth_Percent);
// A stack of the constructs still waiting for their "end"; the innermost is at Last_Index and
// receives the comments found just before that "end".
Table::Instance<Tree_Node_Ref> Next_End_Nodes("Prj.Tree.Next_End_Nodes", 1,
                                              Comment_Tables_Initial_Length,
                                              Comment_Tables_Growth_Percent);

namespace {

using namespace Field_Checks;
using Tokens::Token_Kind;

// Nodes whose comments live in a zone: every kind but the two whose Comment_Zone field is
// a link of the comment chains themselves.
constexpr Kind_Set Zone_Owner_Kinds = Any_Kind & ~Of({K::N_COMMENT_ZONES, K::N_COMMENT});

// The last two kinds are here so that creating a zone or a comment node while comments are pending
// does not count as losing them; Append_Node leaves them out when it attaches.
constexpr Kind_Set Comment_Carrier_Kinds =
    Of({K::N_PROJECT, K::N_WITH_CLAUSE, K::N_PACKAGE_DECLARATION, K::N_STRING_TYPE_DECLARATION,
        K::N_ATTRIBUTE_DECLARATION, K::N_TYPED_VARIABLE_DECLARATION, K::N_VARIABLE_DECLARATION,
        K::N_CASE_CONSTRUCTION, K::N_CASE_ITEM, K::N_COMMENT_ZONES, K::N_COMMENT});

// The lines that the internal checks report: fixed numbers, whatever lines the checks are
// on here, so that a failure reads the same from one version of this file to the next.
// Every field accessor reports one line; attaching comments reports its own.
constexpr int Accessor_Check_Line = 120;
// Distinguishes a bad node given to Attach_Pending_Comments, reported as "prj-tree:97", from a
// failed field check, reported as "prj-tree:120".
constexpr int Attach_Check_Line = 97;

// Indexed by the numeric value of the kind, so the order must follow the enumeration. A missing
// entry would still compile and give an empty image.
constexpr std::array<std::string_view, Tree_Node_Kind_Count> Kind_Images = {
    "N_PROJECT",           "N_WITH_CLAUSE",         "N_PROJECT_DECLARATION",
    "N_DECLARATIVE_ITEM",  "N_PACKAGE_DECLARATION", "N_STRING_TYPE_DECLARATION",
    "N_LITERAL_STRING",    "N_ATTRIBUTE_DECLARATION", "N_TYPED_VARIABLE_DECLARATION",
    "N_VARIABLE_DECLARATION", "N_EXPRESSION",       "N_TERM",
    "N_LITERAL_STRING_LIST", "N_VARIABLE_REFERENCE", "N_EXTERNAL_VALUE",
    "N_ATTRIBUTE_REFERENCE", "N_CASE_CONSTRUCTION", "N_CASE_ITEM",
    "N_COMMENT_ZONES",     "N_COMMENT"};

// Indexed by the numeric value of the place, so it must keep the enumeration's order.
constexpr std::array<std::string_view, 5> Place_Images = {"BEFORE", "AFTER", "BEFORE_END",
                                                          "AFTER_END", "END_OF_LINE"};

// The comment state of the file being parsed.
Tree_Node_Ref trailing_owner = No_Tree_Node;
// Receives the comment lines that directly follow the construct. It wins over after_end_owner when
// both are set.
Tree_Node_Ref after_owner = No_Tree_Node;
// Used like after_owner, but its comments go to the zone's AFTER_END slot.
Tree_Node_Ref after_end_owner = No_Tree_Node;
// Once set, stays set until Clear_Comment_State or Restore_Comment_Snapshot; it tells that the
// tree no longer holds every comment of the source in its place.
bool comments_lost = false;

[[noreturn]] void Fail_At(int Line) {
  throw Types::Assert_Failure("prj-tree:" + std::to_string(Line));
}

// Node numbers start at 1 and array positions at 0. Nothing is checked here, so Node must be a
// present node, and the reference must not be kept across Append_Node, which can resize the array.
Tree_Node& At(Tree_Node_Ref Node, Syntax_Tree& Tree) {
  return Tree.Nodes[static_cast<std::size_t>(Node - 1)];
}

bool Pending() { return Comments.Last_Index() >= Comments.First(); }
// Moves the last index to just before the first, the empty state that Pending tests for.
void Drop_Pending() { Comments.Set_Last_Index(Comments.First() - 1); }

[[noreturn]] void Report_Tree_Storage() {
  throw Types::Storage_Error("no memory for the project syntax tree");
}

// Makes room for node Last: the length doubles (from 0 to 1) until it covers Last.
void Grow_To(Syntax_Tree& Tree, std::int32_t Last) {
  // The 64-bit length lets the doubling pass the 32-bit limit without overflow: from 1073741824 it
  // reaches 2147483648, which is then cut to INT32_MAX. In the ordinary case, a length of 4 with
  // Last 5 gives 8.
  std::int64_t length = Tree.Length;
  while (length < Last) length = length == 0 ? 1 : length * 2;
  if (length > INT32_MAX) length = INT32_MAX;
  if (!Tree.Nodes.Resize(static_cast<std::size_t>(length))) Report_Tree_Storage();
  Tree.Length = static_cast<std::int32_t>(length);
  // Append_Node compares with Max to decide when to grow, so it must follow Length.
  Tree.Max = Tree.Length;
}

// The N_COMMENT nodes of the pending comments, chained from Zone's slot for Place. For
// AFTER and AFTER_END before the end of the file, the first comment preceded by an empty
// line and those after it stay pending.
void Chain_Pending_Comments(Tree_Node_Ref Zone, Syntax_Tree& Tree, Comment_Place Place) {
  // At the end of the file no later node can take the remaining comments, so an empty line does
  // not hold them back there.
  const bool stop_at_blank = (Place == Comment_Place::AFTER || Place == Comment_Place::AFTER_END) &&
                             Tokens::Current_Kind != Token_Kind::TOK_EOF;
  Tree_Node_Ref previous = No_Tree_Node;
  for (std::int32_t i = Comments.First(); i <= Comments.Last_Index(); ++i) {
    // Each entry is copied out of the table before nodes are appended.
    const Pending_Comment pending = Comments[i];
    if (stop_at_blank && pending.After_Blank_Line) {
      const std::int32_t kept = Comments.Last_Index() - i + 1;
      // Moves the kept comments to the front in ascending order, so that no entry is overwritten
      // before it is copied. With pending A, B, C and an empty line before B, A is chained, kept
      // is 2, and B and C take the first two places.
      for (std::int32_t j = 0; j < kept; ++j) Comments[Comments.First() + j] = Comments[i + j];
      Comments.Set_Last_Index(Comments.First() + kept - 1);
      return;
    }
    // The comments are still pending during this call. Append_Node attaches nothing to an
    // N_COMMENT, which keeps it from coming back here. The references to nodes are taken only
    // after it, since it may grow the array.
    const Tree_Node_Ref comment = Append_Node(Tree, K::N_COMMENT, Prj::Value_Kind::UNDEFINED);
    Tree_Node& node = At(comment, Tree);
    node.Text = pending.Text;
    node.Mark_1 = pending.After_Blank_Line;
    node.Mark_2 = pending.Before_Blank_Line;
    // The first comment is linked from the zone and each later one from the comment before it.
    // Comment nodes use their Comment_Zone field as that link.
    if (previous == No_Tree_Node) {
      Tree_Node& zone = At(Zone, Tree);
      switch (Place) {
        case Comment_Place::BEFORE: zone.Link_1 = comment; break;
        case Comment_Place::AFTER: zone.Link_2 = comment; break;
        case Comment_Place::BEFORE_END: zone.Link_3 = comment; break;
        // A zone has no zone of its own, so its Comment_Zone field is free to hold the head of the
        // AFTER_END chain.
        case Comment_Place::AFTER_END: zone.Comment_Zone = comment; break;
        // Attach_Pending_Comments deals with this place itself and does not call here for it.
        case Comment_Place::END_OF_LINE: break;
      }
    } else {
      At(previous, Tree).Comment_Zone = comment;
    }
    previous = comment;
  }
  Drop_Pending();
}

// A copy of the zone of Owner for a getter; a node with the defaults, whose slots are all
// empty, while Owner has no zone.
Tree_Node Zone_Record(Tree_Node_Ref Owner, const Syntax_Tree& Tree) {
  // The kind check also fails for zones and comments themselves, whose Comment_Zone field means
  // something else.
  const Tree_Node_Ref zone = Checked(Owner, Tree, Zone_Owner_Kinds).Comment_Zone;
  if (zone == No_Tree_Node) return Tree_Node{};
  return Checked(zone, Tree, Zones_Kind);
}

// The comments and line ends from the current token on, up to the next token of another
// kind: the comments made pending or trailing.
void Take_Comments_And_Line_Ends(Syntax_Tree& Tree) {
  // Tells whether an empty line was met since the last comment line; it becomes that comment's
  // After_Blank_Line.
  bool empty_line = false;
  for (;; Scng::Next_Token()) {
    if (Tokens::Current_Kind == Token_Kind::TOK_END_OF_LINE) {
      // Two line ends in a row mean an empty line, which is noted on both sides: on the comment
      // before it, if one is pending, and through empty_line on the next one.
      if (Tokens::Previous_Kind == Token_Kind::TOK_END_OF_LINE) {
        empty_line = true;
        if (Pending()) Comments[Comments.Last_Index()].Before_Blank_Line = true;
      }
    } else if (Tokens::Current_Kind == Token_Kind::TOK_COMMENT) {
      // A comment is alone on its line when a line end or nothing at all precedes it. Any other
      // preceding token makes it a trailing comment.
      if (Tokens::Previous_Kind == Token_Kind::TOK_END_OF_LINE ||
          Tokens::Previous_Kind == Token_Kind::NO_TOKEN) {
        Comments.Push(Pending_Comment{Scng::Comment_Text, empty_line, false});
        empty_line = false;
      } else if (trailing_owner != No_Tree_Node) {
        // The trailing text goes into the zone's own Text, not into a comment node. Pending
        // comments are not disturbed, since appending a zone does not attach them.
        At(Obtain_Comment_Zone(trailing_owner, Tree), Tree).Text = Scng::Comment_Text;
      } else {
        // With no owner for a trailing comment, it is lost, and the comments pending before it are
        // dropped as well.
        comments_lost = true;
        Drop_Pending();
      }
    } else {
      return;
    }
  }
}

// Steps 1 and 2 of advancing: the scanner's tokens up to the next one that is neither a
// comment nor a line end, with the comments among them made pending or trailing.
void Scan_Past_Comments(Syntax_Tree& Tree) {
  // Comments still pending from the previous advance found no node to go before, and no later one
  // may claim them.
  if (Pending()) {
    comments_lost = true;
    Drop_Pending();
  }
  Scng::Next_Token();
  // A reading that keeps no comments, as a build's does, gets neither.
  if (Tokens::Current_Kind != Token_Kind::TOK_END_OF_LINE &&
      Tokens::Current_Kind != Token_Kind::TOK_COMMENT) {
    return;
  }
  Take_Comments_And_Line_Ends(Tree);
}

// Owners hold for one advance only. The parser sets them just before moving past the token that
// ends the construct.
void Forget_Owners() {
  trailing_owner = No_Tree_Node;
  after_owner = No_Tree_Node;
  after_end_owner = No_Tree_Node;
}

// Advancing when a comment is pending or the scanner's token is a comment or a line end
// (a scan started by Advance_Token then goes on from it).
void Advance_Past_Comments(Syntax_Tree& Tree) {
  // Pending comments mean that Advance_Token has not read a token yet, so the scan starts here.
  // Otherwise it has already read one, a comment or a line end, which must be handled before the
  // next is read.
  if (Pending()) {
    Scan_Past_Comments(Tree);
  } else {
    Take_Comments_And_Line_Ends(Tree);
  }
  // Only comments directly below the construct belong to it. Attaching stops at the first empty
  // line, so in "x, y, empty line, z" the comments x and y are given away and z stays pending.
  if (Pending() && !Comments[Comments.First()].After_Blank_Line) {
    if (after_owner != No_Tree_Node) {
      Attach_Pending_Comments(after_owner, Tree, Comment_Place::AFTER);
    } else if (after_end_owner != No_Tree_Node) {
      Attach_Pending_Comments(after_end_owner, Tree, Comment_Place::AFTER_END);
    }
  }
  // This comes after the step above, so the "end" gets only what the preceding construct did not
  // take. BEFORE_END ignores empty lines and takes all that is left.
  if (Tokens::Current_Kind == Token_Kind::TOK_END && Pending()) {
    if (Next_End_Nodes.Last_Index() >= Next_End_Nodes.First()) {
      Attach_Pending_Comments(Next_End_Nodes[Next_End_Nodes.Last_Index()], Tree,
                              Comment_Place::BEFORE_END);
    } else {
      comments_lost = true;
    }
    // Nothing pending may pass an "end", or it would be put before an unrelated node that follows.
    Drop_Pending();
  }
  Forget_Owners();
}

}  // namespace

// All field accessors share this failure, so the message does not tell which of them was misused.
void Field_Checks::Fail_Field_Check() { Fail_At(Accessor_Check_Line); }

// ---------------------------------------------------------------------------------------
// Images.

std::string_view Image(Tree_Node_Kind Kind) {
  // An illegal value must be stopped before it is used as an index.
  const auto index = static_cast<std::size_t>(Kind);
  Types::Internal_Check(index < Kind_Images.size(), "prj-tree: illegal node kind");
  return Kind_Images[index];
}

std::string_view Image(Comment_Place Place) {
  const auto index = static_cast<std::size_t>(Place);
  Types::Internal_Check(index < Place_Images.size(), "prj-tree: illegal comment place");
  return Place_Images[index];
}

// ---------------------------------------------------------------------------------------
// The parsed projects.

void Parsed_Projects_Table::Set(Name_Ref Key, const Parsed_Project& Value) {
  // heads_ has Parsed_Projects_Bucket_Count entries, so the hash must stay below that count.
  const auto bucket = static_cast<std::size_t>(Prj::Name_Hash(Key));
  const std::int32_t found = Find(Key);
  try {
    if (found != 0) {
      Parsed_Project& value = elements_[static_cast<std::size_t>(found - 1)].Value;
      // An existing key keeps its element and its place in the bucket chain. Only the path chain
      // is rebuilt, and before the value is overwritten, because the old path is needed to find
      // the chain to leave.
      if (value.Resolved_Path != Value.Resolved_Path) {
        Forget_Path(value.Resolved_Path, found);
        Add_Path(Value.Resolved_Path, found);
      }
      value = Value;
      return;
    }
    // The heads are allocated on first insertion; the other methods take an empty heads_ as an
    // empty table.
    if (heads_.empty()) heads_.assign(Parsed_Projects_Bucket_Count, 0);
    // Elements are named by their position plus 1, leaving 0 for "none". The new element points to
    // the old head of its bucket and so will stand first.
    elements_.push_back(Element{Key, Value, heads_[bucket]});
    Add_Path(Value.Resolved_Path, static_cast<std::int32_t>(elements_.size()));
  } catch (const std::bad_alloc&) {
    throw Types::Storage_Error("no memory for the table of parsed projects");
  }
  // Done last, after the steps that can run out of memory, so that a failed insertion cannot be
  // found by its key.
  heads_[bucket] = static_cast<std::int32_t>(elements_.size());
}

// Several projects may share a path; this gives the one that Get_First and Get_Next would reach
// first. The path chain is in another order, so all of it is compared. With element 9 in bucket 7
// and elements 5 and 3 in bucket 2, the result is 5: the lower bucket wins, then the higher
// number.
Parsed_Project Parsed_Projects_Table::Find_By_Path(Name_Ref Path) const {
  const std::int32_t head = by_path_.Get(static_cast<std::uint64_t>(Path));
  if (head == 0) return No_Parsed_Project;
  // Iteration takes the buckets in ascending order and each chain from its head, where the
  // element entered last stands.
  std::int32_t first = head;
  for (std::int32_t e = elements_[static_cast<std::size_t>(head - 1)].Next_Same_Path; e != 0;
       e = elements_[static_cast<std::size_t>(e - 1)].Next_Same_Path) {
    const Name_Hash_Bucket bucket = Prj::Name_Hash(elements_[static_cast<std::size_t>(e - 1)].Key);
    const Name_Hash_Bucket first_bucket =
        Prj::Name_Hash(elements_[static_cast<std::size_t>(first - 1)].Key);
    if (bucket < first_bucket || (bucket == first_bucket && e > first)) first = e;
  }
  return elements_[static_cast<std::size_t>(first - 1)].Value;
}

// Puts the element at the head of the chain for its path. It must not be in a path chain already,
// as its link is overwritten.
void Parsed_Projects_Table::Add_Path(Name_Ref Path, std::int32_t Element_Number) {
  const auto key = static_cast<std::uint64_t>(Path);
  elements_[static_cast<std::size_t>(Element_Number - 1)].Next_Same_Path = by_path_.Get(key);
  by_path_.Set(key, Element_Number);
}

void Parsed_Projects_Table::Forget_Path(Name_Ref Path, std::int32_t Element_Number) {
  const auto key = static_cast<std::uint64_t>(Path);
  const std::int32_t after = elements_[static_cast<std::size_t>(Element_Number - 1)].Next_Same_Path;
  std::int32_t e = by_path_.Get(key);
  // The head has no predecessor, so the map entry itself is moved to the next element, or to 0
  // when the chain becomes empty.
  if (e == Element_Number) {
    by_path_.Set(key, after);
    return;
  }
  while (e != 0) {
    Element& element = elements_[static_cast<std::size_t>(e - 1)];
    if (element.Next_Same_Path == Element_Number) {
      element.Next_Same_Path = after;
      return;
    }
    e = element.Next_Same_Path;
  }
}

Parsed_Project Parsed_Projects_Table::Get(Name_Ref Key) const {
  const std::int32_t found = Find(Key);
  return found == 0 ? No_Parsed_Project : elements_[static_cast<std::size_t>(found - 1)].Value;
}

// Unlinks the element from both chains but leaves it in elements_, so the numbers of the others
// stay valid. Its Next is untouched, which lets Get_Next go on after the element just given is
// removed. An unknown key changes nothing.
void Parsed_Projects_Table::Remove(Name_Ref Key) {
  const auto bucket = static_cast<std::size_t>(Prj::Name_Hash(Key));
  if (heads_.empty()) return;
  // Points at the link that leads to the element, either the head or a predecessor's Next, so both
  // cases are unlinked the same way.
  std::int32_t* link = &heads_[bucket];
  while (*link != 0) {
    Element& element = elements_[static_cast<std::size_t>(*link - 1)];
    if (element.Key == Key) {
      // The element's number is read through link, so this must come before the link is changed.
      Forget_Path(element.Value.Resolved_Path, *link);
      *link = element.Next;
      return;
    }
    link = &element.Next;
  }
}

Parsed_Project Parsed_Projects_Table::Get_First() { return Iteration_From(0, 0); }

// Goes down the current chain, then on to the next bucket. The position is kept in the table, so
// only one iteration can run at a time; after the last element it keeps giving the absent value.
Parsed_Project Parsed_Projects_Table::Get_Next() {
  if (iter_element_ == 0) return No_Parsed_Project;
  const std::int32_t next = elements_[static_cast<std::size_t>(iter_element_ - 1)].Next;
  return Iteration_From(iter_bucket_ + (next == 0 ? 1 : 0), next);
}

void Parsed_Projects_Table::Reset() {
  // Swapping with an empty vector gives the memory back, which clear would not do.
  std::vector<std::int32_t>().swap(heads_);
  std::vector<Element>().swap(elements_);
  by_path_.Clear();
  iter_bucket_ = 0;
  iter_element_ = 0;
}

// Returns the element's number, or 0 when the key is absent.
std::int32_t Parsed_Projects_Table::Find(Name_Ref Key) const {
  const auto bucket = static_cast<std::size_t>(Prj::Name_Hash(Key));
  if (heads_.empty()) return 0;
  for (std::int32_t e = heads_[bucket]; e != 0;) {
    const Element& element = elements_[static_cast<std::size_t>(e - 1)];
    if (element.Key == Key) return e;
    e = element.Next;
  }
  return 0;
}

// Gives Element_Number when it is not 0, else the head of the first non-empty bucket from
// Bucket on; the absent value when there is none.
Parsed_Project Parsed_Projects_Table::Iteration_From(std::int32_t Bucket,
                                                     std::int32_t Element_Number) {
  iter_bucket_ = Bucket;
  iter_element_ = Element_Number;
  if (iter_element_ == 0 && !heads_.empty()) {
    while (iter_bucket_ < Parsed_Projects_Bucket_Count &&
           heads_[static_cast<std::size_t>(iter_bucket_)] == 0) {
      ++iter_bucket_;
    }
    // Running past the last bucket leaves iter_element_ at 0, which marks the end for Get_Next.
    if (iter_bucket_ < Parsed_Projects_Bucket_Count) {
      iter_element_ = heads_[static_cast<std::size_t>(iter_bucket_)];
    }
  }
  if (iter_element_ == 0) return No_Parsed_Project;
  return elements_[static_cast<std::size_t>(iter_element_ - 1)].Value;
}

// ---------------------------------------------------------------------------------------
// The tree.

void Init_Tree(Syntax_Tree& Tree) {
  // A tree that has grown is brought back to the initial capacity. Old nodes are not wiped:
  // Append_Node writes a whole fresh node over each place it takes.
  if (Tree.Length != Initial_Node_Capacity) {
    if (!Tree.Nodes.Resize(Initial_Node_Capacity)) Report_Tree_Storage();
    Tree.Length = Initial_Node_Capacity;
    Tree.Max = Initial_Node_Capacity;
  }
  Tree.Last = 0;
  Tree.Parsed_Projects.Reset();
  Tree.Variables.Reset();
}

// Adds a node with default fields and returns its number. It may also append a zone and comment
// nodes after it, so the numbers of two successive calls need not be adjacent.
Tree_Node_Ref Append_Node(Syntax_Tree& Tree, Tree_Node_Kind Kind, Prj::Value_Kind Value) {
  // Tested before adding 1, which would overflow.
  if (Tree.Last == INT32_MAX) Report_Tree_Storage();
  const Tree_Node_Ref node = Tree.Last + 1;
  if (node > Tree.Max) Grow_To(Tree, node);
  Tree.Last = node;
  Tree_Node fresh;
  fresh.Node_Kind = Kind;
  fresh.Value_Kind = Value;
  // The node must be complete before comments are attached, as attaching checks that it is present
  // and reads its kind.
  Tree.Nodes.Make_At(static_cast<std::size_t>(node - 1), fresh);
  if (!Pending()) return node;
  // A node that cannot carry comments sets the flag but leaves them pending, so a carrier appended
  // before the next advance still gets them.
  if (!May_Carry_Comments(Kind)) {
    comments_lost = true;
  } else if (Kind != K::N_COMMENT_ZONES && Kind != K::N_COMMENT) {
    Attach_Pending_Comments(node, Tree, Comment_Place::BEFORE);
  }
  return node;
}

std::int32_t Node_Hash(Tree_Node_Ref Node) { return Node % Node_Hash_Bucket_Count; }

// Imports are searched before the extended project, so an import wins when both have the name. A
// with clause without a nonlimited import is passed over.
Tree_Node_Ref Find_Visible_Project(Tree_Node_Ref Project, const Syntax_Tree& Tree, Name_Ref Name) {
  for (Tree_Node_Ref with = Get_With_List(Project, Tree); with != No_Tree_Node;
       with = Get_Next_With(with, Tree)) {
    const Tree_Node_Ref imported = Get_Nonlimited_Import(with, Tree);
    if (imported != No_Tree_Node && Get_Node_Name(imported, Tree) == Name) return imported;
  }
  const Tree_Node_Ref decl = Get_Project_Decl(Project, Tree);
  if (decl == No_Tree_Node) return No_Tree_Node;
  const Tree_Node_Ref extended = Get_Extended_Project(decl, Tree);
  if (extended != No_Tree_Node && Get_Node_Name(extended, Tree) == Name) return extended;
  return No_Tree_Node;
}

bool Is_Type_Literal(Tree_Node_Ref Variable, const Syntax_Tree& Tree, Name_Ref Name) {
  // For a typed variable, Link_2 leads to its string type; without one, no name counts as a
  // literal.
  const Tree_Node_Ref type = Checked(Variable, Tree, Of({K::N_TYPED_VARIABLE_DECLARATION})).Link_2;
  if (type == No_Tree_Node) return false;
  for (Tree_Node_Ref literal = Get_Literal_List(type, Tree); literal != No_Tree_Node;
       literal = Get_Next_Literal(literal, Tree)) {
    if (Get_Text(literal, Tree) == Name) return true;
  }
  return false;
}

// Steps 3 and 4 give the comments met before the token to their owners: the construct
// just passed when no empty line separates them from it, and the construct whose "end"
// this is. Whatever is still pending then goes before the next node appended.
void Advance_Token(Syntax_Tree& Tree) {
  // Most tokens come with no comment pending before them and none met: then there is
  // nothing to give to an owner.
  if (!Pending()) {
    Scng::Next_Token();
    if (Tokens::Current_Kind != Token_Kind::TOK_END_OF_LINE &&
        Tokens::Current_Kind != Token_Kind::TOK_COMMENT) {
      Forget_Owners();
      return;
    }
  }
  Advance_Past_Comments(Tree);
}

// ---------------------------------------------------------------------------------------
// Comment zones and comments.

Name_Ref Get_Trailing_Comment(Tree_Node_Ref Owner, const Syntax_Tree& Tree) {
  // In a zone, Text is the trailing comment and Link_1, Link_2, Link_3 and Comment_Zone head the
  // chains before, after, before the end and after the end. These getters never create a zone.
  return Zone_Record(Owner, Tree).Text;
}
Tree_Node_Ref Get_Comments_Before(Tree_Node_Ref Owner, const Syntax_Tree& Tree) {
  return Zone_Record(Owner, Tree).Link_1;
}
Tree_Node_Ref Get_Comments_After(Tree_Node_Ref Owner, const Syntax_Tree& Tree) {
  return Zone_Record(Owner, Tree).Link_2;
}
Tree_Node_Ref Get_Comments_Before_End(Tree_Node_Ref Owner, const Syntax_Tree& Tree) {
  return Zone_Record(Owner, Tree).Link_3;
}
Tree_Node_Ref Get_Comments_After_End(Tree_Node_Ref Owner, const Syntax_Tree& Tree) {
  return Zone_Record(Owner, Tree).Comment_Zone;
}
void Set_Trailing_Comment(Tree_Node_Ref Owner, Syntax_Tree& Tree, Name_Ref Text) {
  // The setters create the zone when there is none, even if an empty value is stored.
  At(Obtain_Comment_Zone(Owner, Tree), Tree).Text = Text;
}
void Set_Comments_Before(Tree_Node_Ref Owner, Syntax_Tree& Tree, Tree_Node_Ref To) {
  At(Obtain_Comment_Zone(Owner, Tree), Tree).Link_1 = To;
}
void Set_Comments_After(Tree_Node_Ref Owner, Syntax_Tree& Tree, Tree_Node_Ref To) {
  At(Obtain_Comment_Zone(Owner, Tree), Tree).Link_2 = To;
}
void Set_Comments_Before_End(Tree_Node_Ref Owner, Syntax_Tree& Tree, Tree_Node_Ref To) {
  At(Obtain_Comment_Zone(Owner, Tree), Tree).Link_3 = To;
}
void Set_Comments_After_End(Tree_Node_Ref Owner, Syntax_Tree& Tree, Tree_Node_Ref To) {
  At(Obtain_Comment_Zone(Owner, Tree), Tree).Comment_Zone = To;
}

bool Get_After_Blank_Line(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Checked(Node, Tree, Comment_Kind).Mark_1;
}
bool Get_Before_Blank_Line(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Checked(Node, Tree, Comment_Kind).Mark_2;
}
Tree_Node_Ref Get_Next_Comment(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Checked(Node, Tree, Comment_Kind).Comment_Zone;
}
void Set_Next_Comment(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Checked(Node, Tree, Comment_Kind).Comment_Zone = To;
}

// ---------------------------------------------------------------------------------------
// Keeping comments.

bool May_Carry_Comments(Tree_Node_Kind Kind) { return In(Kind, Comment_Carrier_Kinds); }

void Set_Trailing_Owner(Tree_Node_Ref Node) { trailing_owner = Node; }
void Set_After_Owner(Tree_Node_Ref Node) { after_owner = Node; }
void Set_After_End_Owner(Tree_Node_Ref Node) { after_end_owner = Node; }
Tree_Node_Ref Trailing_Owner() { return trailing_owner; }
Tree_Node_Ref After_Owner() { return after_owner; }
Tree_Node_Ref After_End_Owner() { return after_end_owner; }

// Must be called before advancing to the construct's "end", and popped only after that, for
// comments before the "end" to reach the right node.
void Push_Next_End_Node(Tree_Node_Ref Node) { Next_End_Nodes.Push(Node); }

void Pop_Next_End_Node() {
  Types::Internal_Check(Next_End_Nodes.Last_Index() >= Next_End_Nodes.First(),
                        "prj-tree: no construct is waiting for its end");
  Next_End_Nodes.Retreat();
}

bool Comments_Were_Lost() { return comments_lost; }

// Leaves Next_End_Nodes as it is; Initialize empties that stack as well.
void Clear_Comment_State() {
  trailing_owner = No_Tree_Node;
  after_owner = No_Tree_Node;
  after_end_owner = No_Tree_Node;
  comments_lost = false;
  Drop_Pending();
}

// The stack of open constructs is not part of the snapshot, and restoring empties it. A snapshot
// therefore fits a point where no construct waits for its "end".
Comment_Snapshot Take_Comment_Snapshot() {
  Comment_Snapshot snapshot;
  snapshot.Trailing_Owner = trailing_owner;
  snapshot.After_Owner = after_owner;
  snapshot.After_End_Owner = after_end_owner;
  snapshot.Comments_Lost = comments_lost;
  for (std::int32_t i = Comments.First(); i <= Comments.Last_Index(); ++i) {
    snapshot.Pending.push_back(Comments[i]);
  }
  return snapshot;
}

void Restore_Comment_Snapshot(const Comment_Snapshot& Snapshot) {
  trailing_owner = Snapshot.Trailing_Owner;
  after_owner = Snapshot.After_Owner;
  after_end_owner = Snapshot.After_End_Owner;
  comments_lost = Snapshot.Comments_Lost;
  Next_End_Nodes.Set_Last_Index(Next_End_Nodes.First() - 1);
  Drop_Pending();
  for (const Pending_Comment& pending : Snapshot.Pending) Comments.Push(pending);
}

// Returns the existing zone or appends one, so a node has at most one. The link is stored through
// a new lookup because the append may have resized the array.
Tree_Node_Ref Obtain_Comment_Zone(Tree_Node_Ref Node, Syntax_Tree& Tree) {
  const Tree_Node_Ref zone = Checked(Node, Tree, Zone_Owner_Kinds).Comment_Zone;
  if (zone != No_Tree_Node) return zone;
  const Tree_Node_Ref created = Append_Node(Tree, K::N_COMMENT_ZONES, Prj::Value_Kind::UNDEFINED);
  At(Node, Tree).Comment_Zone = created;
  return created;
}

void Attach_Pending_Comments(Tree_Node_Ref Node, Syntax_Tree& Tree, Comment_Place Place) {
  // Presence is tested first, as At does not check the number.
  if (!Is_Present(Node, Tree) || At(Node, Tree).Node_Kind == K::N_COMMENT) {
    Fail_At(Attach_Check_Line);
  }
  const Tree_Node_Ref zone = Obtain_Comment_Zone(Node, Tree);
  // The zone has been created by now even if there is nothing to attach.
  if (!Pending()) return;
  if (Place == Comment_Place::END_OF_LINE) {
    // A line has room for one trailing comment: the first pending text is kept and the others are
    // dropped.
    At(zone, Tree).Text = Comments[Comments.First()].Text;
    Drop_Pending();
    return;
  }
  Chain_Pending_Comments(zone, Tree, Place);
}

void Initialize() {
  Comments.Reset();
  Next_End_Nodes.Reset();
  Clear_Comment_State();
}

Tree_Node_Ref Variable_Named(Syntax_Tree& Tree, Tree_Node_Ref Owner, Name_Ref Name) {
  return Tree.Variables.Find(Tree, Owner, Get_Var_List(Owner, Tree), Name);
}

// Looks up a variable through a map kept for each owner. Variables added in front of the list
// since the last call are simply added to the map; any other change makes it read the whole list
// again. If the list was 7, 4 and is now 9, 7, 4, only 9 is read.
Tree_Node_Ref Variable_Index::Find(const Syntax_Tree& Tree, Tree_Node_Ref Owner,
                                   Tree_Node_Ref Head, Name_Ref Name) {
  Scope& scope = scopes_[Owner];
  std::vector<Tree_Node_Ref>& in_front = in_front_;
  in_front.clear();
  // A scope from an older generation may hold names or links that have since changed, so none of
  // it is reused.
  bool whole_list = scope.Generation != generation_;
  if (!whole_list && Head != scope.Head) {
    Tree_Node_Ref v = Head;
    while (v != No_Tree_Node && v != scope.Head) {
      in_front.push_back(v);
      v = Get_Next_Var(v, Tree);
    }
    whole_list = v != scope.Head;  // the list read before is no longer its tail
  }
  if (whole_list) {
    scope.First.clear();
    in_front.clear();
    for (Tree_Node_Ref v = Head; v != No_Tree_Node; v = Get_Next_Var(v, Tree)) {
      in_front.push_back(v);
    }
  }
  // From the tail towards the head, so that the variable nearest the head wins.
  for (auto v = in_front.rbegin(); v != in_front.rend(); ++v) {
    // Overwrites an older entry of the same name, so a newly added variable hides the one behind
    // it.
    scope.First[Get_Node_Name(*v, Tree)] = *v;
    Note_Read(*v);
  }
  scope.Head = Head;
  scope.Generation = generation_;
  const auto found = scope.First.find(Name);
  return found == scope.First.end() ? No_Tree_Node : found->second;
}

// Has to be told when an indexed variable's name or next link changes, since Find would otherwise
// answer from its old map. One step of the generation outdates the maps of all owners; nodes that
// were never indexed cost nothing.
void Variable_Index::Changed(Tree_Node_Ref Node) {
  const auto at = static_cast<std::size_t>(Node);
  if (Node >= 0 && at < read_.size() && read_[at]) ++generation_;
}

void Variable_Index::Note_Read(Tree_Node_Ref Node) {
  const auto at = static_cast<std::size_t>(Node);
  // The marks grow on demand, and new places start unmarked.
  if (at >= read_.size()) read_.resize(at + 1, false);
  read_[at] = true;
}

void Variable_Index::Reset() {
  scopes_.clear();
  read_.clear();
  ++generation_;
}

// Reads the list from its head at each call, so the first of several equal names is returned.
Tree_Node_Ref String_Type_Named(Syntax_Tree& Tree, Tree_Node_Ref Project, Name_Ref Name) {
  for (Tree_Node_Ref t = Get_Type_List(Project, Tree); t != No_Tree_Node;
       t = Get_Next_Type(t, Tree)) {
    if (Get_Node_Name(t, Tree) == Name) return t;
  }
  return No_Tree_Node;
}

Tree_Node_Ref Package_Named(Syntax_Tree& Tree, Tree_Node_Ref Project, Name_Ref Name) {
  for (Tree_Node_Ref p = Get_Package_List(Project, Tree); p != No_Tree_Node;
       p = Get_Next_Package(p, Tree)) {
    if (Get_Node_Name(p, Tree) == Name) return p;
  }
  return No_Tree_Node;
}

}  // namespace Prj::Tree
